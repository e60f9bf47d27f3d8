#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/check_switches.h"
#include "cli/cli_options.h"
#include "crawl/option_table.h"

namespace harvel {
namespace {

CliCommand Parsed(const std::vector<std::string>& args) {
  auto result = ParseCommandLine(args);
  if (auto* error = std::get_if<UsageError>(&result)) {
    ADD_FAILURE() << "unexpected usage error: " << error->message;
    return {};
  }
  return std::get<CliCommand>(result);
}

std::string Error(const std::vector<std::string>& args) {
  auto result = ParseCommandLine(args);
  if (auto* error = std::get_if<UsageError>(&result))
    return error->message;
  ADD_FAILURE() << "no usage error";
  return {};
}

TEST(CommandLine, ATargetWithTheMainWindowsBuiltInOptions) {
  const CliCommand command = Parsed({"Pictures", "http://example.test/"});
  EXPECT_EQ(command.mode, CliMode::Crawl);
  EXPECT_EQ(command.target, (CrawlTarget{"Pictures", "http://example.test/", "3"}));
  EXPECT_EQ(command.dir, ".");
  EXPECT_FALSE(command.quiet);
  const CrawlOptions& options = command.options;
  for (Check on :
       {Check::Gif, Check::Jpeg, Check::Png, Check::TextGet, Check::PicFastDown, Check::CGI}) {
    EXPECT_EQ(options.value(on), 1) << static_cast<int>(on);
  }
  for (Check off : {Check::UserSet, Check::Htm, Check::Mail, Check::Other, Check::Renban,
                    Check::CommonURL, Check::FolderOpen, Check::ModernPages}) {
    EXPECT_EQ(options.value(off), 0) << static_cast<int>(off);
  }
  EXPECT_EQ(options.speedLevel(), 0);
  EXPECT_EQ(options.jobs(), 6);
  EXPECT_EQ(options.userSetText(), "gif,jpg,jpeg,png");
}

TEST(CommandLine, EveryFlagSetsItsControl) {
  const CliCommand command = Parsed({"--dir",
                                     "/data",
                                     "--no-gif",
                                     "--no-jpeg",
                                     "--no-png",
                                     "--html",
                                     "--mail",
                                     "--other",
                                     "--suffixes",
                                     "zip,lzh",
                                     "--no-text-links",
                                     "--no-pictures-first",
                                     "--number",
                                     "--no-cgi",
                                     "--filter",
                                     "/img/",
                                     "--open-folder",
                                     "--speed=5",
                                     "--quiet",
                                     "--modern-pages",
                                     "--min-picture",
                                     "400x300",
                                     "T",
                                     "http://e.test/",
                                     "0"});
  const CrawlOptions& options = command.options;
  EXPECT_EQ(command.dir, "/data");
  EXPECT_EQ(command.target.level, "0");
  EXPECT_TRUE(command.quiet);
  for (Check off :
       {Check::Gif, Check::Jpeg, Check::Png, Check::TextGet, Check::PicFastDown, Check::CGI}) {
    EXPECT_EQ(options.value(off), 0) << static_cast<int>(off);
  }
  for (Check on : {Check::UserSet, Check::Htm, Check::Mail, Check::Other, Check::Renban,
                   Check::CommonURL, Check::FolderOpen, Check::ModernPages}) {
    EXPECT_EQ(options.value(on), 1) << static_cast<int>(on);
  }
  EXPECT_EQ(options.userSetText(), "zip,lzh");
  EXPECT_EQ(options.commonUrlText(), "/img/");
  EXPECT_EQ(options.speedLevel(), 5);
  EXPECT_EQ(options.minimumPicture(), (PictureSize{400, 300}));
  EXPECT_EQ(Parsed({"--min-picture=250", "T", "u"}).options.minimumPicture(),
            (PictureSize{250, 250}));
  // The later of two opposite flags wins.
  EXPECT_EQ(Parsed({"--no-gif", "--gif", "T", "u"}).options.value(Check::Gif), 1);
}

TEST(CommandLine, SwitchesAndDefaultsFollowTheOptionTable) {
  const std::string help = UsageText();
  const CrawlOptions& defaults = Parsed({"T", "http://example.test/"}).options;
  for (const CheckOption& option : kCheckOptions) {
    // harvel-cli opens no folder unless asked; every other option starts as the window's.
    const bool expected = option.check != Check::FolderOpen && option.onByDefault;
    EXPECT_EQ(defaults.value(option.check), expected ? 1 : 0) << option.name;
    const CheckSwitch& switchOf = SwitchOf(option.check);
    if (!switchOf.flag)
      continue;
    const std::string flag = std::string("--") + switchOf.flag;
    const std::string noFlag = std::string("--no-") + switchOf.flag;
    EXPECT_EQ(Parsed({flag, "T", "u"}).options.value(option.check), 1) << flag;
    EXPECT_EQ(Parsed({flag, noFlag, "T", "u"}).options.value(option.check), 0) << noFlag;
    const std::size_t line = help.find("  " + flag + ", " + noFlag + " ");
    ASSERT_NE(line, std::string::npos) << flag;
    const std::string words =
        std::string(switchOf.help).substr(0, std::string(switchOf.help).find('\n'));
    EXPECT_NE(help.find(words, line), std::string::npos) << flag;
  }
}

TEST(CommandLine, EveryOptionOfTheTableIsListedAndTakesAValueOrNone) {
  const std::string help = UsageText();
  for (const CliOption& option : CliOptions()) {
    const std::string name = option.name;
    if (option.listed != CliOption::Listed::No) {
      const std::string shown = option.valueName ? name + " " + option.valueName : name + " ";
      EXPECT_NE(help.find("\n  " + shown), std::string::npos) << name;
    }
    if (option.valueName) {
      EXPECT_EQ(Error({"T", "u", name}), name + " needs a value");
    } else {
      EXPECT_NE(Error({name + "=1", "T", "u"}).find("takes no value"), std::string::npos) << name;
    }
  }
}

TEST(CommandLine, ConnectionSettingsAndTheirMistakesWithoutTheirSecrets) {
  const CliCommand command = Parsed(
      {"--cookies", "c.txt", "--user-agent=Mozilla/5.0 (X11)", "--header", "X-A: 1",
       "--header=Authorization: Bearer t0ken", "--proxy", "socks5://127.0.0.1:1080",
       "--ca-certificate", "/etc/ca.pem", "--login-header", "X-Key: k3y", "T", "http://e.test/"});
  EXPECT_EQ(command.connection, (ConnectionSettings{"c.txt",
                                                    "Mozilla/5.0 (X11)",
                                                    {"X-A: 1", "Authorization: Bearer t0ken"},
                                                    "socks5://127.0.0.1:1080",
                                                    "/etc/ca.pem",
                                                    {"X-Key: k3y"},
                                                    "",
                                                    {}}));
  EXPECT_EQ(Error({"--header", "Authorization Bearer t0ken", "T", "http://e.test/"}),
            "--header needs 'Name: value' on one line");
  const std::string proxy = Error({"--proxy", "ftp://me:pa55@127.0.0.1:21", "T", "http://e.test/"});
  EXPECT_EQ(proxy.find("pa55"), std::string::npos) << proxy;
  EXPECT_NE(proxy.find("ftp://me@127.0.0.1:21"), std::string::npos) << proxy;
  const std::string slash =
      Error({"--proxy", "ftp://me:pa/55@127.0.0.1:21", "T", "http://e.test/"});
  EXPECT_EQ(slash.find("55"), std::string::npos) << slash;
}

TEST(CommandLine, JobsFromOneToSixteen) {
  EXPECT_EQ(Parsed({"--jobs", "1", "T", "u"}).options.jobs(), 1);
  EXPECT_EQ(Parsed({"--jobs=16", "T", "u"}).options.jobs(), 16);
}

TEST(CommandLine, TheMannersTowardEachHost) {
  EXPECT_TRUE(Parsed({"T", "http://e.test/"}).connection.manners.builtIn());
  EXPECT_EQ(Parsed({"--host-jobs", "1", "--wait=0.25", "--random-wait", "T", "http://e.test/"})
                .connection.manners,
            (HostManners{1, std::chrono::milliseconds(250), true}));
  EXPECT_EQ(Parsed({"--wait", "600", "T", "u"}).connection.manners.wait, std::chrono::minutes(10));
  for (const char* bad : {"0", "17", "x"})
    EXPECT_NE(Error({"--host-jobs", bad, "T", "u"}).find("from 1 to 16"), std::string::npos);
  for (const char* bad : {"600.1", "-1", "1.2345", ".", "1e3"})
    EXPECT_NE(Error({"--wait", bad, "T", "u"}).find("from 0 to 600 seconds"), std::string::npos)
        << bad;
}

TEST(CommandLine, TitlesAndLevelsAreKeptAsTyped) {
  EXPECT_EQ(Parsed({"Tom, Jerry", "http://e.test/a,b", "2.5"}).target,
            (CrawlTarget{"Tom, Jerry", "http://e.test/a,b", "2.5"}));
  EXPECT_EQ(Parsed({"--", "-dash", "http://e.test/"}).target.title, "-dash");
  EXPECT_EQ(Parsed({"", "", ""}).target, (CrawlTarget{"", "", ""}));
}

TEST(CommandLine, ListFiles) {
  const CliCommand list = Parsed({"--list", "a.hvl", "--row", "2", "--no-png"});
  EXPECT_EQ(list.mode, CliMode::List);
  EXPECT_EQ(list.listFile, "a.hvl");
  EXPECT_EQ(list.row, 2);
  EXPECT_EQ(list.options.value(Check::Png), 0);
  EXPECT_FALSE(Parsed({"--list=b.hvl"}).row);
  const CliCommand show = Parsed({"--show-list", "c.hvl"});
  EXPECT_EQ(show.mode, CliMode::ShowList);
  EXPECT_EQ(show.listFile, "c.hvl");
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(Parsed({"--help"}).mode, CliMode::Help);
  EXPECT_EQ(Parsed({"T", "-h"}).mode, CliMode::Help);
  EXPECT_NE(Error({"--bogus", "--help"}).find("--bogus"), std::string::npos);
  EXPECT_EQ(Parsed({"--version"}).mode, CliMode::Version);
  EXPECT_NE(UsageText().find("--show-list FILE"), std::string::npos);
}

TEST(CommandLine, UsageErrorsNameTheBadArgument) {
  EXPECT_NE(Error({"--speed", "9", "T", "u"}).find("--speed 9"), std::string::npos);
  EXPECT_NE(Error({"--speed", "-1", "T", "u"}).find("--speed -1"), std::string::npos);
  EXPECT_NE(Error({"--speed=fast", "T", "u"}).find("--speed fast"), std::string::npos);
  EXPECT_NE(Error({"--jobs", "0", "T", "u"}).find("--jobs 0"), std::string::npos);
  EXPECT_NE(Error({"--jobs=17", "T", "u"}).find("--jobs 17"), std::string::npos);
  EXPECT_NE(Error({"--colour", "T", "u"}).find("--colour"), std::string::npos);
  EXPECT_NE(Error({"--min-picture", "big", "T", "u"}).find("--min-picture big"), std::string::npos);
  EXPECT_NE(Error({"--gif=1", "T", "u"}).find("--gif"), std::string::npos);
  EXPECT_NE(Error({"T"}).find("missing URL"), std::string::npos);
  EXPECT_NE(Error({}).find("missing TITLE"), std::string::npos);
  EXPECT_NE(Error({"T", "u", "3", "extra"}).find("'extra'"), std::string::npos);
  EXPECT_NE(Error({"T", "u", "--dir"}).find("--dir"), std::string::npos);
  EXPECT_NE(Error({"--row", "1", "T", "u"}).find("--row"), std::string::npos);
  EXPECT_NE(Error({"--list", "a.hvl", "--row", "0"}).find("--row 0"), std::string::npos);
  EXPECT_NE(Error({"--list", "a.hvl", "T"}).find("'T'"), std::string::npos);
  EXPECT_NE(Error({"--list", "a.hvl", "--show-list", "b.hvl"}).find("--list"), std::string::npos);
}

}  // namespace
}  // namespace harvel
