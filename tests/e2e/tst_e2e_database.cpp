// SPDX-FileCopyrightText: 2026 VandrelPensioen contributors
// SPDX-License-Identifier: Apache-2.0
// The zarnoveld program on the office's PostgreSQL database, driven as advisers drive it from
// their PCs: import and export by name, the list of cases with their holders, two advisers
// racing to open one case, a holder killed with SIGKILL, case files moved in, the window on a
// case by name. Runs against the test command's throwaway cluster.

#include "caseaddress.h"
#include "commands.h"
#include "casebackend.h"
#include "e2esupport.h"
#include "errorlog.h"
#include "mainwindow.h"
#include "programrun.h"
#include "usersim.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

using namespace E2e;

namespace {

using Run = TestSupport::ProgramRun;

QProcessEnvironment headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZARNOVELD_DATABASE"})
        env.remove(QLatin1String(name));
    return env;
}

Run finish(QProcess &process)
{
    return TestSupport::finishProgram(process);
}

Run zarnoveld(const QStringList &arguments, const QProcessEnvironment &env = headless())
{
    return TestSupport::runProgram(QStringLiteral(ZARNOVELD_EXECUTABLE), arguments, env);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString login()
{
    return QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
}

} // namespace

class TestE2eDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    QString m_url;
    QString m_tag;
    int m_n = 0;

    // A case name no earlier run used.
    QString newName(const QString &stem) { return QStringLiteral("%1 %2-%3").arg(stem, m_tag).arg(++m_n); }
    QStringList on(QStringList arguments) { return QStringList{QStringLiteral("--database"), m_url} + arguments; }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("ZARNOVELD_TEST_BACKEND", "postgresql");
        SKIP_WITHOUT_SERVER();
        m_sandbox = std::make_unique<Sandbox>();
        QVERIFY(m_sandbox->isValid());
        m_url = TestSupport::serverUrl();
        m_tag = QString::number(QDateTime::currentMSecsSinceEpoch() % 1000000);
    }

    void importThenExportIsByteIdenticalOnBothBackEnds_data()
    {
        QTest::addColumn<QString>("file");
        const QDir examples(QStringLiteral(VANDREL_SOURCE_DIR "/examples"));
        for (const QString &name : examples.entryList({QStringLiteral("*.json")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << examples.filePath(name);
    }

    void importThenExportIsByteIdenticalOnBothBackEnds()
    {
        QFETCH(QString, file);
        const QString caseFile = m_sandbox->path(QStringLiteral("%1.zdossier").arg(++m_n));
        const QString fromFile = m_sandbox->path(QStringLiteral("file-%1.json").arg(m_n));
        const QString fromServer = m_sandbox->path(QStringLiteral("server-%1.json").arg(m_n));
        Run run = zarnoveld({QStringLiteral("import"), file, caseFile});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        run = zarnoveld({QStringLiteral("export"), caseFile, fromFile});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString name = newName(QStringLiteral("Import"));
        run = zarnoveld(on({QStringLiteral("import"), file, name}));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out.trimmed(), QStringLiteral("Dossier gemaakt: %1").arg(name));
        run = zarnoveld(on({QStringLiteral("export"), name, fromServer}));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(!bytesOf(fromServer).isEmpty());
        QCOMPARE(bytesOf(fromServer), bytesOf(fromFile));
    }

    void twoAdvisersRaceToOpenOneCaseAndExactlyOneGetsIt()
    {
        const QString name = newName(QStringLiteral("Wedloop"));
        QCOMPARE(zarnoveld(on({QStringLiteral("import"), example(QStringLiteral("sample-couple.json")), name})).exitCode, 0);
        // Both open the case in the window at the same moment; the winner holds it while it draws
        // its picture. Headless, the loser's question whether to read it instead is answered no.
        QProcess a, b;
        for (QProcess *p : {&a, &b}) {
            p->setProcessEnvironment(headless());
            p->start(QStringLiteral(ZARNOVELD_EXECUTABLE),
                     on({name, QStringLiteral("--screenshot"), m_sandbox->path(QStringLiteral("wedloop-%1.png").arg(quintptr(p)))}));
        }
        const Run ra = finish(a);
        const Run rb = finish(b);
        QCOMPARE(QList<int>({ra.exitCode, rb.exitCode}).count(0), 1);
        const Run &loser = ra.exitCode == 0 ? rb : ra;
        QCOMPARE(loser.exitCode, 2);
        QVERIFY2(loser.err.contains(QStringLiteral("Dossier %1 is in gebruik door %2 op %3 sinds ")
                                        .arg(name, login(), QSysInfo::machineHostName())),
                 qPrintable(loser.err));
    }

    void aHolderKilledWithSigkillLeavesNoLock()
    {
        const QString name = newName(QStringLiteral("Gestopt"));
        QCOMPARE(zarnoveld(on({QStringLiteral("import"), example(QStringLiteral("single.json")), name})).exitCode, 0);
        // The window stays open on an offscreen display until it is killed.
        QProcessEnvironment env = headless();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess holder;
        holder.setProcessEnvironment(env);
        holder.start(QStringLiteral(ZARNOVELD_EXECUTABLE), on({name}));
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(zarnoveld(on({QStringLiteral("dossiers")})).out.contains(QStringLiteral("%1\tin gebruik door %2 op %3 sinds ")
                                                                                              .arg(name, login(), QSysInfo::machineHostName())),
                                 60000);
        // While it is held, an edit from another adviser is refused with the holder's name; reading is not.
        Run refused = zarnoveld(on({QStringLiteral("parameters"), name, QStringLiteral("--jaar"), QStringLiteral("2025")}));
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(QStringLiteral("is in gebruik door %1").arg(login())), qPrintable(refused.err));
        QCOMPARE(zarnoveld(on({QStringLiteral("check"), name})).exitCode, 0);

        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished(10000));
        // At once: the server ended the session, and the lock with it.
        const Run after = zarnoveld(on({QStringLiteral("parameters"), name, QStringLiteral("--jaar"), QStringLiteral("2025")}));
        QVERIFY2(after.exitCode == 0, qPrintable(after.err));
        QVERIFY(zarnoveld(on({QStringLiteral("dossiers")})).out.contains(name + QStringLiteral("\tvrij")));
    }

    void caseFilesAreMovedInWholeAndANameTakenIsRefused()
    {
        const QString stem = newName(QStringLiteral("Overzetten")).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString caseFile = m_sandbox->path(stem + QStringLiteral(".zdossier"));
        QCOMPARE(zarnoveld({QStringLiteral("import"), example(QStringLiteral("sample-couple.json")), caseFile}).exitCode, 0);
        const QString original = m_sandbox->path(QStringLiteral("%1-file.json").arg(stem));
        QCOMPARE(zarnoveld({QStringLiteral("export"), caseFile, original}).exitCode, 0);
        Run run = zarnoveld(on({QStringLiteral("overzetten"), caseFile, m_sandbox->path(QStringLiteral("bestaat-niet.zdossier"))}));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.out.contains(QStringLiteral("Overgezet: %1 -> %2").arg(caseFile, stem)), qPrintable(run.out));
        QVERIFY2(run.err.contains(QStringLiteral("bestaat-niet.zdossier")), qPrintable(run.err));
        const QString moved = m_sandbox->path(QStringLiteral("%1-server.json").arg(stem));
        QCOMPARE(zarnoveld(on({QStringLiteral("export"), stem, moved})).exitCode, 0);
        QCOMPARE(bytesOf(moved), bytesOf(original));
        // Moving it again would overwrite the office's copy: refused, and the copy stays.
        run = zarnoveld(on({QStringLiteral("overzetten"), caseFile}));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("bestaat al")), qPrintable(run.err));
        // Nothing of a case that could not be moved is in the list.
        QVERIFY(!zarnoveld(on({QStringLiteral("dossiers")})).out.contains(QStringLiteral("bestaat-niet")));
    }

    void theWindowOpensACaseByNameAndCheckAllCoversTheDatabase()
    {
        const QString name = newName(QStringLiteral("Venster"));
        QCOMPARE(zarnoveld(on({QStringLiteral("import"), example(QStringLiteral("sample-couple.json")), name})).exitCode, 0);
        const QString shot = m_sandbox->path(QStringLiteral("venster.png"));
        Run run = zarnoveld(on({name, QStringLiteral("--screenshot"), shot}));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(!QImage(shot).isNull());
        run = zarnoveld(on({QStringLiteral("check"), QStringLiteral("--alle")}));
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("Dossier %1").arg(name)), qPrintable(run.out));
    }

    void theWindowOpensACaseFromTheDatabaseList()
    {
        using namespace TestSupport;
        const QString held = newName(QStringLiteral("Lijst bezet"));
        const QString free = newName(QStringLiteral("Lijst vrij"));
        for (const QString &name : {held, free})
            QCOMPARE(zarnoveld(on({QStringLiteral("import"), example(QStringLiteral("single.json")), name})).exitCode, 0);
        auto colleague = Zarnoveld::HostApplication::openFile(Zarnoveld::CaseAddress::ofCase(m_url, held));
        // This program was started with --database URL.
        QByteArray option = "--database=" + m_url.toUtf8();
        char program[] = "zarnoveld";
        char *argv[] = {program, option.data(), nullptr};
        int argc = 2;
        QString error;
        QVERIFY2(Zarnoveld::Commands::chooseDatabase(argc, argv, &error), qPrintable(error));
        QCOMPARE(argc, 1);

        MessageRecorder messages;
        Zarnoveld::MainWindow window;
        QVERIFY(showActive(&window));
        QStringList listed;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QStringLiteral("dlgOpenenDatabase")) {
                if (dialog)
                    dialog->reject();
                return;
            }
            seen = true;
            listed = dialog->comboBoxItems();
            checkLayoutAndGrab(dialog, m_sandbox->path(QStringLiteral("openen-uit-database.png")));
            saveScreenshot(dialog, QStringLiteral("openen-uit-database.png"));
            dialog->setTextValue(free + QStringLiteral("  -  vrij"));
            dialog->accept();
        });
        find<QAction>(&window, QStringLiteral("actOpenenDatabase"))->trigger();
        QVERIFY(seen);
        QVERIFY2(listed.contains(free + QStringLiteral("  -  vrij")), qPrintable(listed.join(QLatin1Char('\n'))));
        bool heldShown = false;
        for (const QString &line : listed)
            heldShown |= line.startsWith(held + QStringLiteral("  -  in gebruik door %1 op ").arg(login()));
        QVERIFY2(heldShown, qPrintable(listed.join(QLatin1Char('\n'))));
        QCOMPARE(messages.count(), 0);
        QVERIFY(window.currentCase());
        QCOMPARE(window.currentCase()->caseName(), free);

        // The colleague's case: the adviser is told who has it and reads it instead.
        messages.answerNext(MessageBox::Answer::Yes);
        QVERIFY2(window.openCase(held, &error), qPrintable(error));
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("Dossier %1 is in gebruik door %2 op ").arg(held, login())));
        QVERIFY(messages.lastText().endsWith(QStringLiteral("Wilt u het dossier alleen-lezen openen?")));
        QVERIFY(window.currentCase()->readOnly());
        QVERIFY(window.windowTitle().contains(QStringLiteral("[alleen-lezen]")));

        // A new case is given a name in the database, not a place on this PC's disk.
        const QString fresh = newName(QStringLiteral("Nieuw via venster"));
        bool named = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QStringLiteral("dlgDossiernaam")) {
                if (dialog)
                    dialog->reject();
                return;
            }
            named = true;
            checkLayoutAndGrab(dialog, m_sandbox->path(QStringLiteral("dossiernaam.png")));
            saveScreenshot(dialog, QStringLiteral("dossiernaam.png"));
            dialog->setTextValue(fresh);
            dialog->accept();
        });
        find<QAction>(&window, QStringLiteral("actNieuw"))->trigger();
        QVERIFY(named);
        QCOMPARE(window.currentCase()->caseName(), fresh);
        QVERIFY(!window.currentCase()->readOnly());
        QVERIFY(caseExists(Zarnoveld::CaseAddress::ofCase(m_url, fresh)));

        char reset[] = "--database=";
        char *none[] = {program, reset, nullptr};
        argc = 2;
        QVERIFY(Zarnoveld::Commands::chooseDatabase(argc, none, &error));
    }

    void theServerStopsAndStartsUnderATypingAdviser()
    {
        using namespace TestSupport;
        const QString name = newName(QStringLiteral("Typen"));
        QCOMPARE(zarnoveld(on({QStringLiteral("import"), example(QStringLiteral("single.json")), name})).exitCode, 0);
        const QString address = Zarnoveld::CaseAddress::ofCase(m_url, name);
        MessageRecorder messages;
        QStringList accepted;
        QStringList reported;
        {
            Zarnoveld::MainWindow window;
            QVERIFY(openShown(window, address));
            clickNavigation(&window, QStringLiteral("Deelnemers"));
            auto *field = find<QWidget>(&window, QStringLiteral("txtNaam_1"));
            QVERIFY(field);
            for (int i = 1; i <= 12; ++i) {
                if (i == 5)
                    TestSupport::serverAction("pause");
                if (i == 9)
                    TestSupport::serverAction("resume");
                const QString typed = QStringLiteral("Adviseur typt %1").arg(i);
                const int before = messages.count();
                enter(field, typed);
                const QString held = window.currentCase()->Get_Dossier()->Get_Aanvrager(1)->Naam();
                if (messages.count() == before) {
                    QCOMPARE(held, typed);
                    accepted << typed;
                } else {
                    // Reported to the adviser, and the field shows again what is stored.
                    reported << messages.lastText();
                    QVERIFY(held != typed);
                }
            }
        }
        QCOMPARE(reported.size(), 4);
        for (const QString &text : reported)
            QVERIFY2(text.contains(QStringLiteral("niet opgeslagen")), qPrintable(text));
        QCOMPARE(accepted.size(), 8);
        QCOMPARE(accepted.last(), QStringLiteral("Adviseur typt 12"));
        // Every accepted edit is in the database: the last one is what another PC reads now.
        auto reread = Zarnoveld::HostApplication::openForReading(address);
        QCOMPARE(reread->Get_Dossier()->Get_Aanvrager(1)->Naam(), accepted.last());
    }

    void aColleagueWhoTookTheCaseDuringAnOutageIsNamedAndTheWindowTurnsReadOnly()
    {
        using namespace TestSupport;
        const QString name = newName(QStringLiteral("Overname"));
        QCOMPARE(zarnoveld(on({QStringLiteral("import"), example(QStringLiteral("single.json")), name})).exitCode, 0);
        const QString address = Zarnoveld::CaseAddress::ofCase(m_url, name);
        MessageRecorder messages;
        Zarnoveld::MainWindow window;
        QVERIFY(openShown(window, address));
        clickNavigation(&window, QStringLiteral("Deelnemers"));
        auto *field = find<QWidget>(&window, QStringLiteral("txtNaam_1"));
        enter(field, QStringLiteral("Voor de storing"));
        QCOMPARE(messages.count(), 0);
        TestSupport::serverAction("pause");
        TestSupport::serverAction("resume");
        // The restart ended this window's session; a colleague opens the case and changes it.
        {
            auto colleague = Zarnoveld::HostApplication::openFile(address);
            colleague->Get_Dossier()->Get_Aanvrager(1)->setNaam(QStringLiteral("Door de collega"));
        }
        enter(field, QStringLiteral("Na de storing"));
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("alleen-lezen")), qPrintable(messages.lastText()));
        QVERIFY(window.currentCase()->readOnly());
        QVERIFY2(window.windowTitle().contains(QStringLiteral("[alleen-lezen]")), qPrintable(window.windowTitle()));
        QCOMPARE(Zarnoveld::HostApplication::openForReading(address)->Get_Dossier()->Get_Aanvrager(1)->Naam(),
                 QStringLiteral("Door de collega"));
    }

    void theDatabaseIsChosenByTheEnvironmentAsWell()
    {
        const QString name = newName(QStringLiteral("Omgeving"));
        QProcessEnvironment env = headless();
        env.insert(QStringLiteral("ZARNOVELD_DATABASE"), m_url);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZARNOVELD_EXECUTABLE), {QStringLiteral("import"), example(QStringLiteral("single.json")), name});
        QCOMPARE(finish(process).exitCode, 0);
        QVERIFY(zarnoveld(on({QStringLiteral("dossiers")})).out.contains(name + QStringLiteral("\tvrij")));
        // The setting, for an office that sets it up once per PC; the environment and the option
        // still win over it.
        {
            QDir().mkpath(m_sandbox->path(QStringLiteral("config/Vandrel")));
            QFile settings(m_sandbox->path(QStringLiteral("config/Vandrel/zarnoveld.conf")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[General]\ndatabase=" + m_url.toUtf8() + "\n");
        }
        const Run fromSetting = zarnoveld({QStringLiteral("dossiers")});
        QFile::remove(m_sandbox->path(QStringLiteral("config/Vandrel/zarnoveld.conf")));
        QCOMPARE(fromSetting.exitCode, 0);
        QVERIFY2(fromSetting.out.contains(name + QStringLiteral("\tvrij")), qPrintable(fromSetting.out));
        // --database "" on the command line goes back to case files on this PC.
        QProcess local;
        local.setProcessEnvironment(env);
        local.start(QStringLiteral(ZARNOVELD_EXECUTABLE), {QStringLiteral("--database="), QStringLiteral("dossiers")});
        const Run run = finish(local);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.out.contains(name));
    }

    void aPasswordOnTheCommandLineIsRefusedAndNotRepeated()
    {
        const Run run = zarnoveld({QStringLiteral("--database"), QStringLiteral("postgresql://adviseur:Geheim123@server/kantoor"),
                                   QStringLiteral("dossiers")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("PGPASSWORD")));
        QVERIFY(!run.err.contains(QStringLiteral("Geheim123")));
        QVERIFY(!run.out.contains(QStringLiteral("Geheim123")));
    }

    void aServerThatDoesNotAnswerIsNamedWithinSeconds()
    {
        QElapsedTimer timer;
        timer.start();
        const Run run = zarnoveld({QStringLiteral("--database"), QStringLiteral("postgresql://adviseur@127.0.0.1:1/kantoor"),
                                   QStringLiteral("dossiers")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("niet bereikbaar")), qPrintable(run.err));
        QVERIFY(timer.elapsed() < 30000);
    }
};

int main(int argc, char **argv)
{
    Zarnoveld::GuardedApplication application(argc, argv);
    TestE2eDatabase test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_e2e_database.moc"
