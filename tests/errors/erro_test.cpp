/*
 * Drives error reporting from the throw to the window. An exception in guarded code reaches the
 * installed handler, which shows F_Erro or, for messages tagged CTB_ONLINE, a grid of recorded
 * accounting inconsistencies. A modal window blocks the call that raised the error, so a test
 * expecting one registers a callback first; the callback reads the window and closes it, and the
 * remaining checks run afterwards. The library must be started before its forms and data module
 * are used.
 */
#include "errors/U_Erro.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <gtest/gtest.h>
#include <stdexcept>

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "plugin/application.h"
#include "runtime/data_module.h"
#include "runtime/exception_handler.h"
#include "runtime/guard.h"
#include "support/host_db_fixture.h"
#include "support/qt_app.h"
#include "support/scratch_db.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"
#include "textfmt/format_settings.h"

using namespace tavro;
using errors::F_Erro;

namespace {

// The library started on a host database shared through Data_Base, with
// F_Erro as the installed handler.
class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        // The flag outlives the fixture: HostDb receives true in the first test of the process and
        // false in later ones.
        static bool hooks = false;
        host = std::make_unique<test::HostDb>(db::Session::defaultSession(), !hooks);
        hooks = true;
        plugin::Application::instance().startup();
        ASSERT_NE(F_Erro, nullptr);
        // The library works on the host's open connection instead of opening its own, so rows
        // written by the tests are visible to the handler.
        runtime::DataModule_Library->Database1->setHandle(host->connection());
        runtime::DataModule_Library->SetEmpresa(0);
        runtime::installErrorDialogHandler();
    }
    void TearDown() override
    {
        // Shutdown comes first because the library still holds the connection that host owns.
        plugin::Application::instance().shutdown();
        host.reset();
    }

    void exec(const QString& sql)
    {
        db::Query q;
        q.setSql(sql);
        q.execSql();
    }
    // Shows whether the handler has emptied the table.
    int inconsistencyRows()
    {
        db::Query q;
        q.setSql(QStringLiteral("select count(*) n from tavro_fis.inconsistencia_contabilizacao"));
        q.open();
        return q.field(0).asInteger();
    }
    // An error raised inside a library handler, as a screen would.
    void raise(const std::string& message)
    {
        // The guard keeps the exception from leaving, so raise() returns normally, and only after
        // any window it opened has closed.
        runtime::runGuarded([&] { throw db::DatabaseError(db::ErrorCategory::Other, message); });
    }

    test::ScopedDialogs dialogs;
    std::unique_ptr<test::HostDb> host;
};

}  // namespace

TEST_F(ErrorDialog, ShowsTheDatabasesWordingCopiesTechnicalTextAndEnterCloses)
{
    const std::string raw = "ORA-00001: unique constraint (TAVRO.PK_X) violated";
    QString shown;
    bool stillUpAfterCopy = false;
    // Runs while raise() is still waiting on the window. It has to close the window at the end, or
    // raise() would not return.
    test::whenModalShows([&](QWidget* modal) {
        EXPECT_EQ(modal, F_Erro);
        auto* memo = test::child<QPlainTextEdit>(modal, QStringLiteral("Memo1"));
        shown = memo->toPlainText();
        test::savePicture(modal, QStringLiteral("TF_Erro"));
        F_Erro->popupMenu(memo)->item(QStringLiteral("Copiarinformaestcnicas1"))->trigger();
        // Recorded at this point because the window is closed a moment later; copying must leave
        // it open.
        stillUpAfterCopy = modal->isVisible();
        // The key goes to the memo, not the form, so the form has to act on Enter before the text
        // control keeps it.
        QTest::keyClick(memo, Qt::Key_Return);
    });
    raise(raw);
    EXPECT_TRUE(stillUpAfterCopy);
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_EQ(shown, QStringLiteral("Registro já cadastrado. Verifique os dados informados."));
    // The database's raw text is kept beside the friendly wording, for support to read.
    EXPECT_EQ(F_Erro->sMensagemTecnica, QString::fromStdString(raw));
    // The displayed wording comes first and the raw text last, with two empty lines between them
    // and \r\n as line end.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\n"
                             "Registro já cadastrado. Verifique os dados informados.\r\n"
                             "\r\n"
                             "\r\n"
                             "****** Mensagem Técnica ******\r\n"
                             "ORA-00001: unique constraint (TAVRO.PK_X) violated\r\n"));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ErrorDialog, OkButtonClosesAndLineBreaksOfTheWordingBecomeLines)
{
    QString shown;
    test::whenModalShows([&](QWidget* modal) {
        shown = test::child<QPlainTextEdit>(modal, QStringLiteral("Memo1"))->toPlainText();
        QTest::mouseClick(test::child<QWidget>(modal, QStringLiteral("SpeedButton1")), Qt::LeftButton);
    });
    // Of an ORA-20001 message only the first line is shown, without its code; the second line and
    // the ORA-06512 entry are dropped.
    raise("ORA-20001: Cliente bloqueado\r\nconsulte o financeiro\nORA-06512: at line 1");
    EXPECT_EQ(shown, QStringLiteral("Cliente bloqueado"));
    // A callback is registered for each expected window, so the second raise needs its own.
    test::whenModalShows([&](QWidget* modal) {
        shown = test::child<QPlainTextEdit>(modal, QStringLiteral("Memo1"))->toPlainText();
        QTest::mouseClick(test::child<QWidget>(modal, QStringLiteral("SpeedButton1")), Qt::LeftButton);
    });
    // A message without an ORA code keeps all its lines. The memo hands breaks back as \n, while
    // the technical text checked below keeps \r\n.
    raise("linha 1\r\nlinha 2");
    EXPECT_EQ(shown, QStringLiteral("linha 1\nlinha 2"));
    EXPECT_TRUE(F_Erro->technicalText().startsWith(
        QStringLiteral("****** Mensagem Exibida ******\r\nlinha 1\r\nlinha 2\r\n\r\n\r\n")));
}

TEST_F(ErrorDialog, AccountingErrorWithoutRowsShowsNothingAndRunsBothBlocks)
{
    // A marker value: if it survives, the handler did not even fill in F_Erro, let alone show it.
    F_Erro->sMensagemTecnica = QStringLiteral("before");
    // The tag is found in the middle of the message, behind the ORA code. No callback is
    // registered, since with an empty table no window may open.
    raise("ORA-20100: CTB_ONLINE lançamento recusado");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("before"));
    EXPECT_EQ(inconsistencyRows(), 0);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ErrorDialog, AccountingErrorListsTheRecordedRowsThenEmptiesTheTable)
{
    // The later date is recorded first, so finding 04/03/2025 in the first grid row shows that the
    // list is sorted and not in insertion order.
    exec(QStringLiteral("BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(7, "
                        "TO_DATE('05/03/2025', 'DD/MM/YYYY'), 10, 'NF', '123', 'Conta contábil inexistente'); END;"));
    // The description is 300 characters long, more than the grid shows. The :d is replaced in the
    // text before execution and is not a bound parameter.
    exec(QStringLiteral("BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(7, "
                        "TO_DATE('04/03/2025', 'DD/MM/YYYY'), 11, 'NF', '124', :d); END;")
             .replace(QStringLiteral(":d"), QStringLiteral("'") + QString(300, u'x') + QStringLiteral("'")));
    QString caption, footer, firstDate, description;
    int rows = 0;
    bool errorDialogShown = true;
    test::whenModalShows([&](QWidget* modal) {
        auto* form = qobject_cast<errors::TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(form, nullptr);
        caption = form->caption();
        auto* grid = test::child<ui::TableView>(form, QStringLiteral("cxGrid1"));
        rows = grid->queryModel()->rowCount();
        footer = grid->footerText(QStringLiteral("CODIGO_EMPRESA"));
        // Cells are read by position: column 1 is the date and column 5 the description, so
        // reordering the query's columns breaks these two lines.
        firstDate = grid->queryModel()->data(grid->queryModel()->index(0, 1)).toString();
        description = grid->queryModel()->data(grid->queryModel()->index(0, 5)).toString();
        // Must be read while the grid is up; after raise() returns F_Erro would be hidden either
        // way.
        errorDialogShown = F_Erro->isVisible();
        test::savePicture(form, QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
        QTest::keyClick(grid->site(), Qt::Key_Escape);
    });
    raise("CTB_ONLINE");
    EXPECT_EQ(caption, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(footer, QStringLiteral("Total:2"));
    EXPECT_EQ(firstDate, QStringLiteral("04/03/2025"));  // ordered by date
    EXPECT_EQ(description, QString(250, u'x'));          // the grid shows 250 characters
    EXPECT_FALSE(errorDialogShown);
    // The two rows are gone once they have been shown, so the next accounting error does not list
    // them again.
    EXPECT_EQ(inconsistencyRows(), 0);
}

// The tag is matched case-sensitively, so this message goes to F_Erro like any other.
TEST_F(ErrorDialog, LowerCaseTagTakesTheOrdinaryPath)
{
    bool shown = false;
    test::whenModalShows([&](QWidget* modal) {
        shown = modal == F_Erro;
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
    });
    raise("ctb_online falhou");
    EXPECT_TRUE(shown);
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ctb_online falhou"));
}

TEST_F(ErrorDialog, HeaderTextsOfTheInconsistencyForm)
{
    // Built directly, without an error. Its header then covers today to today, and the company
    // text follows from the SetEmpresa(0) in SetUp.
    errors::TF_ProcessarContabilizacaoInconsistencia form;
    const QString today = textfmt::DateToStr(QDate::currentDate());
    EXPECT_EQ(form.sPeriodoContabil, today + QStringLiteral(" a ") + today);
    EXPECT_EQ(form.sEmpresaContabil, QStringLiteral("<Todas>"));  // company 0
    EXPECT_EQ(form.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    // The print button asks for the printer (cancelled here: nothing printed, no error).
    form.B_Imprime->performClick();
    // Stops the test before asked[0] is read from an empty list.
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].kind, test::AskedDialog::Kind::Print);
    EXPECT_FALSE(F_Erro->isVisible());
}

// A plain TEST, so the fixture's host database is not there.
TEST(ErrorDialogWithoutHostRoutines, FailuresOfItsOwnStatementsShowTheRawMessage)
{
    test::qtApp();
    test::ScopedDialogs dialogs;
    // Data_Base without a connection: every statement of the handler fails.
    plugin::Application::instance().startup();
    runtime::installErrorDialogHandler();
    QStringList shown;
    // Appends each text it sees, so the two errors can be told apart by index afterwards.
    auto answer = [&](QWidget* modal) {
        shown << test::child<QPlainTextEdit>(modal, QStringLiteral("Memo1"))->toPlainText();
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
    };
    test::whenModalShows(answer);
    // Not a DatabaseError this time: the guard handles any standard exception. Quote, percent sign
    // and underscore must arrive unchanged even though looking up a wording fails.
    runtime::runGuarded([] { throw std::runtime_error("falha 'x' 100% _"); });
    test::whenModalShows(answer);
    // The accounting path cannot run its statements here, so it falls back to F_Erro, with the
    // original message on the first line and its own failure below it.
    runtime::runGuarded([] { throw std::runtime_error("CTB_ONLINE recusado"); });
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("falha 'x' 100% _"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("CTB_ONLINE recusado\n"))) << shown[1].toStdString();
    EXPECT_GT(shown[1].size(), QStringLiteral("CTB_ONLINE recusado\n").size());  // the failure follows
    plugin::Application::instance().shutdown();
}
