// The 詳細設定 dialog: reached from the menu, one object for the whole run, its
// file boxes filled by their browse buttons, its connection settings kept in
// the user's configuration between runs, without passwords or login headers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

#include "crawl/option_table.h"
#include "crawl/url_rules.h"
#include "main_window/main_frm.h"
#include "platform/settings_store.h"
#include "qstring_printer.h"
#include "temp_folder.h"

namespace harvel::test {
namespace {

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  // A run of the program: its window reads and writes a store in the test's own folder.
  void start() {
    store = std::make_unique<SettingsStore>(QString::fromStdString(config.text()));
    MainFrmServices services;
    services.keptSettings.read = [this](const QString& key) { return store->value(key); };
    services.keptSettings.write = [this](const QString& key, const QVariant& value) {
      store->setValue(key, value);
    };
    frm = std::make_unique<MainFrm>(std::move(services));
  }
  void restart() {
    frm.reset();
    store.reset();
    start();
  }

  template <typename T>
  T* control(const char* name) {
    T* found = frm->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
  void openFromTheMenu() {
    for (QAction* action : frm->findChildren<QAction*>(QStringLiteral("IDM_TOOL_SETTINGS"))) {
      if (!action->menu())
        action->trigger();
    }
  }

  TempFolder config;
  TempFolder files;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<MainFrm> frm;
};

TEST_F(SettingsDialogTest, OpensFromTheMenuWithoutBlockingAndKeepsItsValuesWhenClosed) {
  SettingsDialog& dialog = frm->settingsDialog();
  EXPECT_FALSE(dialog.isVisible());
  openFromTheMenu();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("詳細設定"));
  EXPECT_TRUE(dialog.collect().isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.display().isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.connection().isVisibleTo(&dialog));

  edit("UserAgentTxt")->setText(QStringLiteral("Mozilla/5.0 test"));
  control<QPushButton>("CloseBtn")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.connectionSettings().userAgent, "Mozilla/5.0 test");
  openFromTheMenu();
  EXPECT_EQ(&frm->settingsDialog(), &dialog);
  EXPECT_EQ(edit("UserAgentTxt")->text(), QStringLiteral("Mozilla/5.0 test"));
}

TEST_F(SettingsDialogTest, TheMinimumPictureIsReadLiveFromItsBoxesAndNotKeptBetweenRuns) {
  EXPECT_FALSE(frm->options().minimumPicture().isSet());
  control<QSpinBox>("MinPictureWidthSpin")->setValue(400);
  EXPECT_EQ(frm->options().minimumPicture(), (PictureSize{400, 0}));
  control<QSpinBox>("MinPictureHeightSpin")->setValue(300);
  EXPECT_EQ(frm->options().minimumPicture(), (PictureSize{400, 300}));
  restart();
  EXPECT_EQ(control<QSpinBox>("MinPictureWidthSpin")->value(), 0);
  EXPECT_FALSE(frm->options().minimumPicture().isSet());
}

TEST_F(SettingsDialogTest, RenderingIsReadLiveFromItsBoxAndIsDisabledSayingWhyWithoutABrowser) {
  QCheckBox* render = control<QCheckBox>("RenderChk");
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->text(), QStringLiteral("ブラウザで表示してから読む(&B)"));
  EXPECT_EQ(frm->options().renderScrolls(), 0);
  render->setChecked(true);
  EXPECT_EQ(frm->options().renderScrolls(), render->isEnabled() ? kDefaultRenderScrolls : 0);

  qputenv("HARVEL_CHROMIUM", "/nonexistent/chromium");
  restart();
  qunsetenv("HARVEL_CHROMIUM");
  render = control<QCheckBox>("RenderChk");
  ASSERT_NE(render, nullptr);
  EXPECT_FALSE(render->isEnabled());
  EXPECT_TRUE(render->toolTip().contains(QStringLiteral("chromium-headless-shell")));
  render->setChecked(true);
  EXPECT_EQ(frm->options().renderScrolls(), 0);
}

TEST_F(SettingsDialogTest, WhatACrawlReachesIsReadLiveFromItsControlsAndNotKeptBetweenRuns) {
  const CrawlOptions& options = frm->options();
  EXPECT_FALSE(options.sameSite());
  EXPECT_FALSE(options.allLinks());
  EXPECT_FALSE(options.robots());
  EXPECT_EQ(options.nextPages(), 0);
  EXPECT_EQ(options.urlRules(), nullptr);
  EXPECT_EQ(control<QCheckBox>("SameSiteChk")->text(),
            QStringLiteral("同じサイトのページだけ読む(&S)"));
  EXPECT_EQ(control<QCheckBox>("RobotsChk")->text(), QStringLiteral("ロボット排除に従う(&X)"));
  control<QCheckBox>("RobotsChk")->setChecked(true);
  EXPECT_TRUE(options.robots());
  control<QCheckBox>("SameSiteChk")->setChecked(true);
  control<QCheckBox>("AllLinksChk")->setChecked(true);
  control<QSpinBox>("NextPagesSpin")->setValue(40);
  EXPECT_TRUE(options.sameSite());
  EXPECT_TRUE(options.allLinks());
  EXPECT_EQ(options.nextPages(), 40);

  auto* rules = control<QPlainTextEdit>("UrlRulesTxt");
  auto* problem = control<QLabel>("UrlRulesProblem");
  rules->setPlainText(QStringLiteral("-file:*.gif\n+page:*/gallery/*\nphoto"));
  ASSERT_NE(options.urlRules(), nullptr);
  EXPECT_EQ(options.urlRules()->rules().size(), 2u);
  EXPECT_FALSE(options.urlRules()->judge("http://h/a.gif", false).taken);
  EXPECT_TRUE(problem->isVisibleTo(&frm->settingsDialog()));
  EXPECT_TRUE(problem->text().contains(QStringLiteral("line 3")));
  rules->setPlainText(QStringLiteral("+*.png"));
  EXPECT_FALSE(problem->isVisibleTo(&frm->settingsDialog()));
  EXPECT_FALSE(options.urlRules()->judge("http://h/a.gif", false).taken);
  EXPECT_TRUE(options.urlRules()->judge("http://h/a.png", false).taken);

  restart();
  EXPECT_FALSE(frm->options().robots());
  EXPECT_FALSE(frm->options().sameSite());
  EXPECT_FALSE(frm->options().allLinks());
  EXPECT_EQ(frm->options().nextPages(), 0);
  EXPECT_EQ(frm->options().urlRules(), nullptr);
}

TEST_F(SettingsDialogTest, BrowseButtonsFillTheFileBoxesAndACancelLeavesThem) {
  const std::string cookies = files.write("cookies.txt", "# Netscape HTTP Cookie File\n");
  chmod(cookies.c_str(), 0600);
  std::vector<QString> startedIn;
  std::optional<QString> answer = QString::fromStdString(cookies);
  FileField& field = *frm->settingsDialog().connection().cookiesFile();
  field.setRunner([&](QFileDialog& dialog) {
    startedIn.push_back(dialog.directory().absolutePath());
    return answer;
  });
  control<QPushButton>("CookiesFileBtn")->click();
  EXPECT_EQ(edit("CookiesFileTxt")->text(), QString::fromStdString(cookies));
  EXPECT_FALSE(control<QLabel>("CookiesWarningLbl")->isVisibleTo(&frm->settingsDialog()));

  answer.reset();
  control<QPushButton>("CookiesFileBtn")->click();
  EXPECT_EQ(edit("CookiesFileTxt")->text(), QString::fromStdString(cookies));
  ASSERT_EQ(startedIn.size(), 2u);
  EXPECT_EQ(startedIn[1], QString::fromStdString(files.text()));

  // A cookies file others may read holds a login they may read too: said when seen.
  chmod(cookies.c_str(), 0644);
  openFromTheMenu();
  EXPECT_TRUE(control<QLabel>("CookiesWarningLbl")->isVisibleTo(&frm->settingsDialog()));

  frm->settingsDialog().connection().caCertificate()->setRunner(
      [&](QFileDialog&) { return std::optional<QString>(QStringLiteral("/etc/my-ca.pem")); });
  control<QPushButton>("CaCertificateBtn")->click();
  EXPECT_EQ(frm->settingsDialog().connectionSettings().caCertificate, "/etc/my-ca.pem");
}

TEST_F(SettingsDialogTest, ConnectionSettingsAreKeptBetweenRunsButNotTheirSecrets) {
  edit("CookiesFileTxt")->setText(QStringLiteral("/home/me/cookies.txt"));
  edit("UserAgentTxt")->setText(QStringLiteral("Mozilla/5.0 test"));
  control<QPlainTextEdit>("HeadersTxt")
      ->setPlainText(
          QStringLiteral("Accept-Language: ja\n\nAuthorization: Bearer s3cr3t-token\nX-Test: 1\n"));
  edit("ProxyTxt")->setText(QStringLiteral("http://me:pr0xy-pass@127.0.0.1:3128"));
  edit("CaCertificateTxt")->setText(QStringLiteral("/home/me/ca.pem"));

  ConnectionSettings typed;
  typed.cookiesFile = "/home/me/cookies.txt";
  typed.userAgent = "Mozilla/5.0 test";
  typed.headers = {"Accept-Language: ja", "Authorization: Bearer s3cr3t-token", "X-Test: 1"};
  typed.proxy = "http://me:pr0xy-pass@127.0.0.1:3128";
  typed.caCertificate = "/home/me/ca.pem";
  EXPECT_EQ(frm->settingsDialog().connectionSettings(), typed);

  restart();
  const std::string file = ReadFile(store->fileName().toStdString());
  EXPECT_NE(file.find("Mozilla/5.0 test"), std::string::npos);
  EXPECT_EQ(file.find("s3cr3t-token"), std::string::npos);
  EXPECT_EQ(file.find("pr0xy-pass"), std::string::npos);

  ConnectionSettings kept = typed;
  kept.headers = {"Accept-Language: ja", "X-Test: 1"};
  kept.proxy = "http://me@127.0.0.1:3128";
  EXPECT_EQ(frm->settingsDialog().connectionSettings(), kept);
}

TEST_F(SettingsDialogTest, TheMannersTowardEachHostAreReadFromTheirControlsAndKeptBetweenRuns) {
  EXPECT_TRUE(frm->settingsDialog().connectionSettings().manners.builtIn());
  control<QSpinBox>("HostJobsSpin")->setValue(2);
  control<QDoubleSpinBox>("WaitSpin")->setValue(1.5);
  control<QCheckBox>("RandomWaitChk")->setChecked(true);
  const HostManners typed{2, std::chrono::milliseconds(1500), true};
  EXPECT_EQ(frm->settingsDialog().connectionSettings().manners, typed);
  restart();
  EXPECT_EQ(frm->settingsDialog().connectionSettings().manners, typed);
  control<QSpinBox>("HostJobsSpin")->setValue(0);
  EXPECT_EQ(control<QSpinBox>("HostJobsSpin")->text(), QStringLiteral("同時ダウンロード数と同じ"));
}

}  // namespace
}  // namespace harvel::test
