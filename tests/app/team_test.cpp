// 文件 → 同步 and 设置 → 团队数据库 against a PostgreSQL server of the test's own: the settings
// kept without a password, 测试 and 同步 on worker threads, progress, cancel, failures said.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

#include "app/team_dialog.h"
#include "app/wait_dialog.h"
#include "core/texts.h"
#include "shell_fixture.h"
#include "support/pg_cluster.h"
#include "team/pg.h"
#include "support/model_of.h"

using nlx::test::model_of;
#include "team/team_settings.h"

namespace nlx::app::test {

class TeamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<nlx::test::PgCluster> cluster_;
    std::string why_;

    void need_server() {
        if (cluster_) return;
        if (nlx::test::PgCluster::required()) QFAIL(("no PostgreSQL server: " + why_).c_str());
        QSKIP(("no PostgreSQL server: " + why_).c_str());
    }
    std::string fresh_database() {
        cluster_->sql("postgres", "DROP DATABASE IF EXISTS team WITH (FORCE)");
        cluster_->sql("postgres", "CREATE DATABASE team");
        return cluster_->conninfo("team");
    }
    long long transfers_on_server() const {
        return std::stoll("0" + cluster_->sql("team", "SELECT count(*) FROM nlx.transfers"));
    }
    static void download(Shell& shell, int count) {
        auto db = Database::create_or_open(database_path(shell.folder()), true);
        QVERIFY(db.ok());
        static int second = 0;
        for (int i = 0; i < count; ++i) {
            auto capture = sim::generated_capture(model_of("abd"[i % 3]), 10, std::uint32_t(100 + second));
            QVERIFY(capture.ok());
            auto stored = keep_and_store_transfer(*db, storage_folder(shell.folder()), model_of("abd"[i % 3]), *capture,
                                                  {"", "/dev/ttyUSB0", 9600},
                                                  std::chrono::system_clock::from_time_t(1798000000 + 60 * second++));
            QVERIFY(stored.ok());
        }
    }
    static void keep(Shell& shell, const std::string& server) {
        QVERIFY(team::save_team_settings(team::team_settings_path(shell.folder()), {"lab-gui", server, true}).ok());
    }
    static QString title(Shell& shell) { return shell.form->findChild<QLabel*>("Label1")->text(); }
    static QString read_text(const std::filesystem::path& file) {
        QFile f(qpath(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase() { cluster_ = nlx::test::PgCluster::start(why_); }
    void cleanupTestCase() { cluster_.reset(); }

    void itemsInTheirMenus() {
        Shell shell;
        shell.start(SerialSettings{});
        shell.choose('a');
        for (auto [menu, item, caption] : {std::tuple{"fileMenu", "sync", "同步"}, std::tuple{"shezMenu", "team", "团队数据库"}}) {
            QAction* act = shell.action(item);
            QVERIFY(act);
            QCOMPARE(act->text(), QString::fromUtf8(caption));
            QAction* bar = shell.form->findChild<QAction*>(menu);
            QVERIFY(bar && bar->menu() && bar->menu()->actions().contains(act));
        }
    }

    // 保存 keeps the address and the station; an address with a password is refused and nothing
    // is written.
    void keepsSettingsWithoutPassword() {
        Shell shell;
        shell.start(SerialSettings{});
        shell.choose('a');
        shell.action("team")->trigger();
        TeamDialog* dialog = shell.form->team_dialog();
        QVERIFY(dialog && dialog->isVisible());
        auto* server = dialog->findChild<QLineEdit*>("teamServer");
        auto* station = dialog->findChild<QLineEdit*>("teamStation");
        QCOMPARE(utf8(station->text()), team::host_station_name());
        const auto file = team::team_settings_path(shell.folder());
        server->setText(QStringLiteral("postgresql://lab:s3cret@db.example.org/team"));
        dialog->findChild<QPushButton*>("teamSave")->click();
        QVERIFY(dialog->note().contains(qs(texts::kTeamPasswordInAddress)));
        QVERIFY(!std::filesystem::exists(file));
        server->setText(QStringLiteral("host=db.example.org dbname=team user=lab"));
        station->setText(QStringLiteral("实验室 2"));
        dialog->findChild<QPushButton*>("teamSave")->click();
        QVERIFY(dialog->note().startsWith(QStringLiteral("团队数据库设置已保存")));
        QCOMPARE(read_text(file),
                 QStringLiteral("station 实验室 2\nserver host=db.example.org dbname=team user=lab\n"));
    }

    // 测试 returns at once and reports when the worker has connected, or why it could not.
    void testConnectsOnAWorker() {
        need_server();
        const std::string server = fresh_database();
        Shell shell;
        shell.start(SerialSettings{});
        shell.choose('a');
        shell.action("team")->trigger();
        TeamDialog* dialog = shell.form->team_dialog();
        auto* test = dialog->findChild<QPushButton*>("teamTest");
        struct Case {
            std::string server;
            QString says;
        };
        const Case cases[] = {
            {server, QStringLiteral("已连接")},
            {"host=" + (shell.folder() / "no-server").string() + " dbname=team", QStringLiteral("无法连接团队数据库服务器")},
            {cluster_->conninfo("team", "no_such_role"), QStringLiteral("团队数据库服务器")},
        };
        for (const auto& c : cases) {
            dialog->findChild<QLineEdit*>("teamServer")->setText(qs(c.server));
            test->click();
            QCOMPARE(dialog->note(), qs(texts::kTeamTesting));
            QVERIFY(!test->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->testing(), 15000);
            QVERIFY2(dialog->note().startsWith(c.says), qPrintable(dialog->note()));
            QVERIFY(test->isEnabled());
        }
    }

    // 同步 sends on a worker with the please-wait window counting transfers; the grid and the
    // window stay usable; a second 同步 sends nothing.
    void syncSendsWithProgress() {
        need_server();
        const std::string server = fresh_database();
        Shell shell;
        download(shell, 6);
        keep(shell, server);
        shell.start(SerialSettings{});
        shell.choose('a');
        QSignalSpy progress(&shell.form->syncs(), &SyncController::progress);
        shell.action("sync")->trigger();
        QVERIFY(shell.form->syncs().running());
        QVERIFY(shell.form->wait_window()->isVisible());
        QVERIFY(!shell.action("recv")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!shell.form->syncs().running(), 20000);
        QCOMPARE(title(shell), qs(texts::sync_done(6, 0)));
        QVERIFY(!shell.form->wait_window()->isVisible());
        QVERIFY(shell.action("recv")->isEnabled());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), 6);
        QCOMPARE(progress.last().at(1).toLongLong(), 6);
        QCOMPARE(transfers_on_server(), 6);
        shell.action("sync")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!shell.form->syncs().running(), 20000);
        QCOMPARE(title(shell), qs(texts::sync_done(0, 6)));
    }

    // A sync held up by the server (its table locked by another session) is stopped by 取消:
    // the running statement is cancelled, nothing is sent, and the window never waited.
    void cancelStopsASyncHeldByTheServer() {
        need_server();
        const std::string server = fresh_database();
        Shell shell;
        download(shell, 4);
        keep(shell, server);
        shell.start(SerialSettings{});
        shell.choose('a');
        shell.action("sync")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!shell.form->syncs().running(), 20000);
        QCOMPARE(transfers_on_server(), 4);
        download(shell, 3);

        auto blocker = team::pg::Session::open(server);
        QVERIFY(blocker.ok());
        QVERIFY(blocker->exec("BEGIN").ok());
        QVERIFY(blocker->exec("LOCK TABLE nlx.transfers IN ACCESS EXCLUSIVE MODE").ok());
        shell.action("sync")->trigger();
        QTest::qWait(400);
        QVERIFY(shell.form->syncs().running());
        shell.form->wait_window()->findChild<QPushButton*>("cancel")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shell.form->syncs().running(), 5000);
        QCOMPARE(title(shell), qs(texts::sync_cancelled(0)));
        QVERIFY(blocker->exec("ROLLBACK").ok());
        QCOMPARE(transfers_on_server(), 4);
    }

    // A sync that cannot reach the server says so, in the title and a message, and keeps nothing.
    void failureSaysWhatFailed() {
        Shell shell;
        download(shell, 2);
        shell.start(SerialSettings{});
        shell.choose('a');
        shell.action("sync")->trigger();
        QVERIFY(!shell.form->syncs().running());
        QCOMPARE(shell.dialogs.messages.back().text, qs(texts::kTeamNoAddress));
        QVERIFY(shell.form->team_dialog() && shell.form->team_dialog()->isVisible());

        const auto file = team::team_settings_path(shell.folder());
        QVERIFY(team::save_team_settings(file, {team::host_station_name(),
                                                "host=" + (shell.folder() / "no-server").string() + " dbname=team",
                                                false})
                    .ok());
        // A file whose station line is the host name, as the dialog saves it, left as it was.
        const QString before = read_text(file);
        shell.action("sync")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!shell.form->syncs().running(), 20000);
        QVERIFY2(title(shell).startsWith(QStringLiteral("同步未完成：无法连接团队数据库服务器")), qPrintable(title(shell)));
        QVERIFY(shell.dialogs.messages.back().text.startsWith(QStringLiteral("同步未完成：无法连接团队数据库服务器")));
        QCOMPARE(read_text(file), before);
    }
};

}  // namespace nlx::app::test

QTEST_MAIN(nlx::app::test::TeamTest)
#include "team_test.moc"
