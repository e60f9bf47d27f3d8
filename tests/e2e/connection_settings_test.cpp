// Sites that expect a browser, through the real harvel-cli and VeskDownloader:
// session cookies, a cookies.txt, the User-Agent and extra headers, proxies,
// a site signed by the user's own authority; and no secret ever shown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "cli_process.h"
#include "downloader_process.h"
#include "list_file/list_file.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "test_site_server.h"

namespace harvel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::ReadFile;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

constexpr int kCompleted = 0;
constexpr int kUsageError = 2;
constexpr int kCompletedWithFailures = 3;

const char* const kSecrets[] = {"t0p-s3cret-cookie", "t0p-s3cret-token", "pr0xy-pass"};

// Every file under `folder`, with what it holds.
std::string EverythingIn(const fs::path& folder) {
  std::string all;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      all += entry.path().string() + "\n" + ReadFile(entry.path()) + "\n";
  }
  return all;
}

// Runs a server of `Server`'s kind on 127.0.0.1 on a thread of its own.
template <typename Server>
class Serving {
 public:
  template <typename... Args>
  explicit Serving(Args&&... args) : server(std::forward<Args>(args)...) {}
  ~Serving() {
    server.stop();
    if (thread_.joinable())
      thread_.join();
  }
  void start() {
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running())
      std::this_thread::sleep_for(1ms);
  }

  Server server;
  int port = 0;

 private:
  std::thread thread_;
};

// A forwarding HTTP proxy that counts what passes through it.
class CountingProxy {
 public:
  CountingProxy() {
    proxy_.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      ++passed;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        authorization_ = req.get_header_value("Proxy-Authorization");
      }
      // An absolute URL: http://127.0.0.1:PORT/path
      const std::string rest = req.target.substr(req.target.find("//") + 2);
      const std::string host = rest.substr(0, rest.find('/'));
      httplib::Client site(host.substr(0, host.find(':')),
                           std::stoi(host.substr(host.find(':') + 1)));
      httplib::Headers headers;
      for (const auto& [name, value] : req.headers) {
        if (name == "Cookie" || name == "User-Agent" || name == "Referer")
          headers.emplace(name, value);
      }
      if (auto answer = site.Get(rest.substr(rest.find('/')), headers)) {
        res.status = answer->status;
        res.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
      } else {
        res.status = 502;
      }
    });
    proxy_.start();
  }
  int port() const { return proxy_.port; }
  std::string authorization() {
    std::lock_guard<std::mutex> lock(mutex_);
    return authorization_;
  }

  std::atomic<int> passed{0};

 private:
  Serving<httplib::Server> proxy_;
  std::mutex mutex_;
  std::string authorization_;
};

class ConnectionEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the proxies a test names: none from the machine's environment.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"}) {
      clearedEnvironment.push_back(std::make_unique<test::ScopedEnv>(name, nullptr));
    }
  }
  void TearDown() override {
    test::KillRunningDownloader();
    site.stop();
  }

  // A picture that is answered only when `allowed` says so, else 403.
  void servePicture(const std::string& path, std::function<bool(const httplib::Request&)> allowed) {
    site.routes().Get(path,
                      [this, path, allowed](const httplib::Request& req, httplib::Response& res) {
                        ++requests;
                        if (!allowed(req)) {
                          res.status = 403;
                          return;
                        }
                        res.set_content("GIF89a " + path, "image/gif");
                      });
  }
  void servePage(const std::string& path, const std::string& html,
                 const std::string& setCookie = "") {
    site.routes().Get(path,
                      [this, html, setCookie](const httplib::Request&, httplib::Response& res) {
                        ++requests;
                        if (!setCookie.empty())
                          res.set_header("Set-Cookie", setCookie);
                        res.set_content(html, "text/html");
                      });
  }

  test::CliRun crawl(const std::string& title, const std::string& page, QStringList flags = {}) {
    flags << QStringLiteral("--dir") << Q(dir.text()) << Q(title) << Q(site.url(page))
          << QStringLiteral("1");
    return test::RunCli(flags);
  }

  std::vector<std::unique_ptr<test::ScopedEnv>> clearedEnvironment;
  test::TempFolder dir;
  test::TempFolder files;
  test::TestSiteServer site;
  std::atomic<int> requests{0};
};

bool HasCookie(const httplib::Request& req, const std::string& cookie) {
  return req.get_header_value("Cookie").find(cookie) != std::string::npos;
}

TEST_F(ConnectionEndToEnd, ACookieSetByTheFirstPageOpensThePicturesForThatCrawlOnly) {
  servePage("/gallery/index.html", "<img src=\"a.gif\"><img src=\"b.gif\"><img src=\"c.gif\">",
            "session=g4llery; Path=/");
  servePage("/next/index.html", "<img src=\"d.gif\">");
  for (const char* picture :
       {"/gallery/a.gif", "/gallery/b.gif", "/gallery/c.gif", "/next/d.gif"}) {
    servePicture(picture, [](const httplib::Request& req) { return HasCookie(req, "session="); });
  }
  site.start();
  // Two crawls of one list: the second starts with an empty jar. At the
  // fastest pace pictures are fetched ahead, with the same cookies.
  const std::string list = files.file("two.hvl");
  ASSERT_TRUE(SaveListFile(list, {{"G", site.url("/gallery/index.html"), "1"},
                                  {"N", site.url("/next/index.html"), "1"}}));
  const auto run = test::RunCli({QStringLiteral("--dir"), Q(dir.text()), QStringLiteral("--speed"),
                                 QStringLiteral("0"), QStringLiteral("--jobs"), QStringLiteral("4"),
                                 QStringLiteral("--list"), Q(list)});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, kCompletedWithFailures) << run.err;
  for (const char* picture : {"a.gif", "b.gif", "c.gif"})
    EXPECT_EQ(ReadFile(dir.path() / "G" / picture), std::string("GIF89a /gallery/") + picture);
  EXPECT_FALSE(fs::exists(dir.path() / "N" / "d.gif"));
  EXPECT_NE(run.err.find("d.gif: HTTP 403"), std::string::npos) << run.err;
}

TEST_F(ConnectionEndToEnd, ACookiesFileAUserAgentAndHeadersReachTheSiteAndNoSecretIsShown) {
  const auto member = [](const httplib::Request& req) {
    return HasCookie(req, "login=t0p-s3cret-cookie") &&
           !HasCookie(req, "n0t-h3re") &&  // other sites' and paths' cookies stay home
           req.get_header_value("User-Agent") == "HarvelTest/2 (like a browser)" &&
           req.get_header_value("X-Test") == "yes" &&
           req.get_header_value("Authorization") == "Bearer t0p-s3cret-token";
  };
  site.routes().Get("/members/index.html",
                    [member](const httplib::Request& req, httplib::Response& res) {
                      if (!member(req))
                        res.status = 403;
                      res.set_content("<img src=\"ok.gif\"><img src=\"missing.gif\">", "text/html");
                    });
  servePicture("/members/ok.gif", member);
  site.start();
  const std::string exported =
      "# Netscape HTTP Cookie File\n"
      "127.0.0.1\tFALSE\t/members\tFALSE\t0\tlogin\tt0p-s3cret-cookie\n"
      "127.0.0.1\tFALSE\t/private\tFALSE\t0\tother\tn0t-h3re\n"
      ".elsewhere.test\tTRUE\t/\tFALSE\t0\tlogin\tn0t-h3re\n";
  const std::string cookies = files.write("cookies.txt", exported);
  chmod(cookies.c_str(), 0600);

  const auto run =
      crawl("M", "/members/index.html",
            {QStringLiteral("--verbose"), QStringLiteral("--cookies"), Q(cookies),
             QStringLiteral("--user-agent=HarvelTest/2 (like a browser)"),
             QStringLiteral("--header"), QStringLiteral("X-Test: yes"), QStringLiteral("--header"),
             QStringLiteral("Authorization: Bearer t0p-s3cret-token")});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, kCompletedWithFailures) << run.err;
  EXPECT_EQ(ReadFile(dir.path() / "M" / "ok.gif"), "GIF89a /members/ok.gif");
  EXPECT_NE(run.err.find("missing.gif: HTTP 404"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
  const std::string shown = run.out + run.err + EverythingIn(dir.path());
  for (const char* secret : kSecrets)
    EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
  EXPECT_EQ(ReadFile(cookies), exported) << "the cookies file is never written";
}

TEST_F(ConnectionEndToEnd, ProxiesFromTheFlagOrTheEnvironmentAndOneThatRefuses) {
  servePage("/p/index.html", "<img src=\"a.gif\">");
  servePicture("/p/a.gif", [](const httplib::Request&) { return true; });
  site.start();
  CountingProxy proxy;
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port());
  test::ScopedEnv quick("VESKDOWNLOADER_TEST_LIMITS", "retries=0");

  auto run = crawl("flag", "/p/index.html",
                   {QStringLiteral("--verbose"), QStringLiteral("--proxy"),
                    Q("http://me:pr0xy-pass@127.0.0.1:" + std::to_string(proxy.port()))});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, kCompleted) << run.err;
  EXPECT_EQ(ReadFile(dir.path() / "flag" / "a.gif"), "GIF89a /p/a.gif");
  EXPECT_EQ(proxy.passed, 2);
  EXPECT_EQ(proxy.authorization(), "Basic bWU6cHIweHktcGFzcw==");  // me:pr0xy-pass
  EXPECT_EQ((run.out + run.err + EverythingIn(dir.path())).find("pr0xy-pass"), std::string::npos);

  {
    test::ScopedEnv environment("http_proxy", proxyUrl.c_str());
    run = crawl("environment", "/p/index.html");
  }
  EXPECT_EQ(run.exitCode, kCompleted) << run.err;
  EXPECT_TRUE(fs::exists(dir.path() / "environment" / "a.gif"));
  EXPECT_EQ(proxy.passed, 4);

  // Nobody listens on the discard port of 127.0.0.1.
  const auto started = std::chrono::steady_clock::now();
  run = crawl("refused", "/p/index.html",
              {QStringLiteral("--proxy"), QStringLiteral("http://127.0.0.1:9")});
  EXPECT_EQ(run.exitCode, kCompletedWithFailures) << run.err;
  EXPECT_NE(run.err.find("index.html: connection refused: "), std::string::npos) << run.err;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  EXPECT_EQ(proxy.passed, 4);
  EXPECT_EQ(requests, 4);
}

TEST_F(ConnectionEndToEnd, ASiteSignedByTheUsersOwnAuthority) {
  const fs::path key = files.path() / "key.pem";
  const fs::path certificate = files.path() / "ca.pem";
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                 "/CN=Harvel test authority", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                 Q(key.string()), "-out", Q(certificate.string())});
  ASSERT_TRUE(openssl.waitForFinished(60000)) << "the openssl command is needed";
  ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
  Serving<httplib::SSLServer> https(certificate.c_str(), key.c_str());
  https.server.Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<img src=\"a.gif\">", "text/html");
  });
  https.server.Get("/a.gif", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("GIF89a secure", "image/gif");
  });
  https.start();
  const QString url = Q("https://127.0.0.1:" + std::to_string(https.port) + "/index.html");

  auto run = test::RunCli({QStringLiteral("--dir"), Q(dir.text()), QStringLiteral("plain"), url});
  EXPECT_EQ(run.exitCode, kCompletedWithFailures) << run.err;
  EXPECT_NE(run.err.find("index.html: certificate refused: "), std::string::npos) << run.err;

  run = test::RunCli({QStringLiteral("--dir"), Q(dir.text()), QStringLiteral("--ca-certificate"),
                      Q(certificate.string()), QStringLiteral("trusted"), url});
  EXPECT_EQ(run.exitCode, kCompleted) << run.err;
  EXPECT_EQ(ReadFile(dir.path() / "trusted" / "a.gif"), "GIF89a secure");
}

TEST_F(ConnectionEndToEnd, ACookiesFileThatCannotBeUsedStopsBeforeAnythingIsFetched) {
  servePage("/index.html", "<img src=\"a.gif\">");
  servePicture("/a.gif", [](const httplib::Request&) { return true; });
  site.start();
  const std::string exported = files.write("cookies.json", "[{\"value\": \"t0p-s3cret-cookie\"}]");
  auto run = crawl("T", "/index.html", {QStringLiteral("--cookies"), Q(exported)});
  EXPECT_EQ(run.exitCode, kUsageError);
  EXPECT_NE(run.err.find("harvel-cli: the cookies file " + exported +
                         " is not in the Netscape cookies.txt format (line 1)\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("t0p-s3cret-cookie"), std::string::npos);
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "T"));

  // One that others may read is used, with a warning.
  const std::string shared = files.write("shared.txt", "127.0.0.1\tFALSE\t/\tFALSE\t0\ta\tb\n");
  chmod(shared.c_str(), 0644);
  run = crawl("T", "/index.html", {QStringLiteral("--cookies"), Q(shared)});
  EXPECT_EQ(run.exitCode, kCompleted) << run.err;
  EXPECT_NE(run.err.find("harvel-cli: warning: the cookies file " + shared +
                         " can be read by other users"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::exists(dir.path() / "T" / "a.gif"));
}

TEST_F(ConnectionEndToEnd, AProxyThatCannotBeReadStopsTheCrawlWithoutItsPassword) {
  servePage("/index.html", "<img src=\"a.gif\">");
  servePicture("/a.gif", [](const httplib::Request&) { return true; });
  site.start();
  const QString unreadable = QStringLiteral("http://me:S3CRETPW@127.0.0.1:99999");
  auto run = crawl("T", "/index.html", {QStringLiteral("--verbose"), "--proxy", unreadable});
  EXPECT_EQ(run.exitCode, kUsageError) << run.err;
  EXPECT_NE(run.err.find("harvel-cli: the proxy is not a URL that can be used: "),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("S3CRETPW"), std::string::npos) << run.err;
  {
    test::ScopedEnv environment("http_proxy", unreadable.toUtf8().constData());
    run = crawl("T", "/index.html", {QStringLiteral("--verbose")});
  }
  EXPECT_EQ(run.exitCode, kUsageError) << run.err;
  EXPECT_NE(run.err.find("harvel-cli: the proxy of http_proxy is not a URL that can be used: "),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("S3CRETPW"), std::string::npos) << run.err;
  // A refused scheme, with a "/" in the password.
  run = crawl("T", "/index.html", {"--proxy", QStringLiteral("ftp://me:S3CRET/PW@127.0.0.1:21")});
  EXPECT_EQ(run.exitCode, kUsageError) << run.err;
  EXPECT_EQ(run.err.find("S3CRET"), std::string::npos) << run.err;
  EXPECT_EQ(requests, 0);
}

TEST_F(ConnectionEndToEnd, TheProxyPasswordComesFromAFileOrTheEnvironment) {
  servePage("/p/index.html", "<img src=\"a.gif\">");
  servePicture("/p/a.gif", [](const httplib::Request&) { return true; });
  site.start();
  CountingProxy proxy;
  const QString user = Q("http://me@127.0.0.1:" + std::to_string(proxy.port()));
  const std::string file = files.write("password", "pr0xy-pass\n");
  auto run = crawl("file", "/p/index.html",
                   {"--verbose", "--proxy", user, "--proxy-password-file", Q(file)});
  EXPECT_EQ(run.exitCode, kCompleted) << run.err;
  EXPECT_EQ(proxy.passed, 2);
  EXPECT_EQ(proxy.authorization(), "Basic bWU6cHIweHktcGFzcw==");  // me:pr0xy-pass
  EXPECT_EQ((run.out + run.err).find("pr0xy-pass"), std::string::npos);
  {
    test::ScopedEnv password("HARVEL_PROXY_PASSWORD", "pr0xy-pass");
    run = crawl("environment", "/p/index.html", {"--proxy", user});
  }
  EXPECT_EQ(run.exitCode, kCompleted) << run.err;
  EXPECT_EQ(proxy.passed, 4);
  EXPECT_EQ(proxy.authorization(), "Basic bWU6cHIweHktcGFzcw==");
  // The password file wants a user to go with.
  run = crawl("none", "/p/index.html",
              {"--proxy", Q("http://127.0.0.1:" + std::to_string(proxy.port())),
               "--proxy-password-file", Q(file)});
  EXPECT_EQ(run.exitCode, kUsageError) << run.err;
  EXPECT_EQ(proxy.passed, 4);
}

TEST_F(ConnectionEndToEnd, LoginHeadersGoOnlyToTheStartHostOtherHeadersEverywhere) {
  std::mutex mutex;
  std::map<std::string, std::string> seen;  // "host path" -> the headers that came
  const auto record = [&](const httplib::Request& req) {
    std::string headers;
    for (const char* name : {"Authorization", "Cookie", "X-Key", "X-Plain"}) {
      if (req.has_header(name))
        headers += std::string(name) + ";";
    }
    std::lock_guard<std::mutex> lock(mutex);
    seen[req.get_header_value("Host").substr(0, req.get_header_value("Host").find(':')) + " " +
         req.path] = headers;
  };
  // The same server under another host name (its port is known once started).
  const auto other = [this] { return "http://localhost:" + std::to_string(site.port()); };
  site.routes().Get("/index.html", [&](const httplib::Request& req, httplib::Response& res) {
    record(req);
    res.set_content("<img src=\"a.gif\"><img src=\"" + other() + "/b.gif\"><img src=\"r.gif\">",
                    "text/html");
  });
  site.routes().Get("/r.gif", [&](const httplib::Request& req, httplib::Response& res) {
    record(req);
    res.set_redirect(other() + "/c.gif");
  });
  site.routes().Get(R"(/[abc]\.gif)", [&](const httplib::Request& req, httplib::Response& res) {
    record(req);
    res.set_content("GIF89a", "image/gif");
  });
  site.start();
  const auto run = crawl("H", "/index.html",
                         {"--header", "Authorization: Bearer t0p-s3cret-token", "--header",
                          "Cookie: login=t0p-s3cret-cookie", "--login-header", "X-Key: k3y",
                          "--header", "X-Plain: yes"});
  EXPECT_EQ(run.exitCode, kCompleted) << run.err;
  const std::string all = "Authorization;Cookie;X-Key;X-Plain;";
  EXPECT_EQ(seen["127.0.0.1 /index.html"], all);
  EXPECT_EQ(seen["127.0.0.1 /a.gif"], all);
  EXPECT_EQ(seen["127.0.0.1 /r.gif"], all);
  EXPECT_EQ(seen["localhost /b.gif"], "X-Plain;");
  EXPECT_EQ(seen["localhost /c.gif"], "X-Plain;") << "a redirect to another host";
}

}  // namespace
}  // namespace harvel
