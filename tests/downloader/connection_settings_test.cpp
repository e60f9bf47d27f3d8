// Connection settings in the real VeskDownloader: each client has a cookie jar
// of its own, each settings message starts a fresh one, and a cookies file
// that cannot be used is refused with its reason, never with its cookies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "downloader/failure_reason.h"
#include "downloader/protocol/notice.h"
#include "downloader/protocol/settings_message.h"
#include "downloader_process.h"
#include "raw_client.h"
#include "temp_folder.h"
#include "test_site_server.h"

namespace harvel::test {
namespace {

// libcurl's words on a proxy it cannot use quote the proxy whole.
TEST(FailureText, LoginsWrittenInUrlsLoseTheirPasswords) {
  EXPECT_EQ(WithoutPasswords("Could not resolve proxy: http://me:s3cret@proxy:8080/ (x)"),
            "Could not resolve proxy: http://me@proxy:8080/ (x)");
  EXPECT_EQ(WithoutPasswords("'me:s3cret@proxy:1' and socks5://u:pw@h, http://h:80/a"),
            "'me@proxy:1' and socks5://u@h, http://h:80/a");
  EXPECT_EQ(WithoutPasswords("mail a@b.test at 10:30"), "mail a@b.test at 10:30");
}

class ConnectionSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site.routes().Get("/set", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "session=k33p-me; Path=/");
      res.set_content("set", "text/html");
    });
    site.routes().Get("/check", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Cookie").find("session=k33p-me") == std::string::npos)
        res.status = 403;
      res.set_content("checked", "image/gif");
    });
    site.routes().Get("/check-local", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Cookie").find("local=l0cal") == std::string::npos)
        res.status = 403;
      res.set_content("checked", "image/gif");
    });
    site.routes().Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://localhost:" + std::to_string(site.port()) + "/check-local");
    });
    site.start();
    ASSERT_TRUE(downloader.start());
  }

  SettingsAnswer settle(RawClient& client, const SettingsOrder& order = {}) {
    client.sendBytes(EncodeSettings(order));
    const auto answer = client.message();
    EXPECT_TRUE(answer && answer->kind == MessageKind::Settings);
    return answer ? ParseSettingsAnswer(*answer) : SettingsAnswer{"no answer", ""};
  }

  // Fetches `path` of the site for `client`; true when it landed.
  bool fetch(RawClient& client, const std::string& path) {
    client.request(
        FileRequest{site.url(path), files.file("got" + std::to_string(++count)), "", {}, {}});
    const auto message = client.message();
    const auto notice = message ? ParseNotice(*message) : std::nullopt;
    EXPECT_TRUE(notice) << path;
    return notice && notice->landed;
  }

  TestSiteServer site;
  DownloaderProcess downloader;
  TempFolder files;
  int count = 0;
};

TEST_F(ConnectionSettingsTest, EachClientKeepsItsOwnCookiesUntilItsNextSettings) {
  RawClient first, second;
  ASSERT_TRUE(first.connect());
  ASSERT_TRUE(second.connect());
  ASSERT_TRUE(settle(first).applied());
  ASSERT_TRUE(settle(second).applied());

  EXPECT_FALSE(fetch(first, "/check"));
  EXPECT_TRUE(fetch(first, "/set"));
  EXPECT_TRUE(fetch(first, "/check"));
  EXPECT_FALSE(fetch(second, "/check")) << "another client's cookie";

  ASSERT_TRUE(settle(first).applied());
  EXPECT_FALSE(fetch(first, "/check")) << "a new crawl's jar starts empty";

  // A client without settings keeps no cookies, as before.
  RawClient plain;
  ASSERT_TRUE(plain.connect());
  EXPECT_TRUE(fetch(plain, "/set"));
  EXPECT_FALSE(fetch(plain, "/check"));

  // Nothing of the jar was written to disk.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(getenv("TMPDIR")).parent_path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadFile(entry.path()).find("k33p-me"), std::string::npos) << entry.path();
    }
  }
}

TEST_F(ConnectionSettingsTest, ACookiesFileIsReadAtTheStartAndRefusedWithItsReason) {
  RawClient client;
  ASSERT_TRUE(client.connect());
  const std::string good = files.write(
      "cookies.txt",
      "# Netscape HTTP Cookie File\n\n127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tk33p-me\r\n"
      "#HttpOnly_.other.test\tTRUE\t/\tTRUE\t2000000000\tother\tv\n");
  chmod(good.c_str(), 0600);
  SettingsAnswer answer = settle(client, {good, "", {}, "", "", {}, {}, "", {}});
  EXPECT_TRUE(answer.applied()) << answer.error;
  EXPECT_EQ(answer.warning, "");
  EXPECT_TRUE(fetch(client, "/check"));

  chmod(good.c_str(), 0644);
  answer = settle(client, {good, "", {}, "", "", {}, {}, "", {}});
  EXPECT_TRUE(answer.applied());
  EXPECT_NE(answer.warning.find("can be read by other users"), std::string::npos);

  const std::string json = files.write("cookies.json",
                                       "[{\"name\": \"session\", \"value\": "
                                       "\"t0p-s3cret\"}]\n");
  answer = settle(client, {json, "", {}, "", "", {}, {}, "", {}});
  EXPECT_EQ(answer.error,
            "the cookies file " + json + " is not in the Netscape cookies.txt format (line 1)");
  answer = settle(client, {files.file("none.txt"), "", {}, "", "", {}, {}, "", {}});
  EXPECT_EQ(answer.error, "cannot read the cookies file " + files.file("none.txt") +
                              ": No such file or directory");
  // Refused settings leave the client with those it had.
  EXPECT_TRUE(fetch(client, "/check"));
}

TEST_F(ConnectionSettingsTest, AnHttpOnlyCookieOfTheFileIsSent) {
  RawClient client;
  ASSERT_TRUE(client.connect());
  const std::string cookies =
      files.write("cookies.txt", "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tk33p-me\n");
  chmod(cookies.c_str(), 0600);
  ASSERT_TRUE(settle(client, {cookies, "", {}, "", "", {}, {}, "", {}}).applied());
  EXPECT_TRUE(fetch(client, "/check"));
}

TEST_F(ConnectionSettingsTest, ALargeCookiesFileIsTakenWhileOtherClientsAreServed) {
  // About 1.6 MB, as a browser of many years exports: 40,000 cookies of
  // 4,000 sites, and among them those of the two names of this site.
  std::string text = "# Netscape HTTP Cookie File\n";
  for (int i = 0; i < 40000; ++i) {
    if (i == 20000)
      text += "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tk33p-me\n";
    text += ".site" + std::to_string(i % 4000) + ".example\tTRUE\t/\tFALSE\t0\tc" +
            std::to_string(i) + "\tv" + std::to_string(i) + "\n";
  }
  text += "localhost\tFALSE\t/\tFALSE\t0\tlocal\tl0cal\n";
  const std::string cookies = files.write("cookies.txt", text);
  chmod(cookies.c_str(), 0600);

  RawClient crawl, other;
  ASSERT_TRUE(crawl.connect());
  ASSERT_TRUE(other.connect());
  ASSERT_TRUE(settle(other).applied());
  crawl.sendBytes(EncodeSettings({cookies, "", {}, "", "", {}, {}, "", {}}));
  EXPECT_TRUE(fetch(other, "/set"));
  const auto answer = crawl.message();
  ASSERT_TRUE(answer && answer->kind == MessageKind::Settings);
  EXPECT_TRUE(ParseSettingsAnswer(*answer).applied());
  EXPECT_TRUE(fetch(crawl, "/check"));
  EXPECT_TRUE(fetch(crawl, "/hop")) << "the cookie of the host a redirect leads to";
  EXPECT_FALSE(fetch(other, "/hop")) << "another client's cookie";
}

}  // namespace
}  // namespace harvel::test
