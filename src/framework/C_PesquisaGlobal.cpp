/*
 * Runs a modal lookup: showing the form opens Query, the search button reruns it with a new
 * pattern, and a click on a column title rewrites its ORDER BY. Open() drives the whole cycle,
 * copies the current row into Results when the user accepts, and closes the query. The grid, the
 * search and the result all work on the same Query, so each change closes and reopens it.
 */
#include "framework/C_PesquisaGlobal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dbhelpers/query_helpers.h"
#include "platform/db/error.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/hourglass.h"
#include "runtime/guard.h"

namespace tavro::framework {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

// Shifts a to z down by 32 and leaves other characters alone, accented letters included: "ação"
// becomes "AçãO".
QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString lowerAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupForm(QStringLiteral("F_PesquisaGlobal"), LookupForm::Classic, parent)
{
    resize(426, 336);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setSpacing(3);
    auto* modes = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    label->setObjectName(QStringLiteral("Label1"));
    modes->addWidget(label);
    QFont italic(QStringLiteral("Times New Roman"));
    italic.setItalic(true);
    italic.setPointSize(9);
    auto radio = [&](const char* name, const QString& caption, const QString& hint) {
        auto* r = new QRadioButton(caption, Panel1);
        r->setObjectName(QString::fromLatin1(name));
        r->setFont(italic);
        r->setToolTip(hint);
        modes->addWidget(r);
        return r;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("Conteúdo"),
                         QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("Iniciado por"),
                         QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("Finalizado por"),
                         QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // The three radio buttons share the parent Panel1, so Qt keeps them exclusive; this one makes
    // "contains" the starting mode.
    RadioButton1->setChecked(true);
    modes->addStretch();
    panel->addLayout(modes);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(Word_Search, 1);
    B_Pesquisa = newPanelSearchButton();
    searchRow->addWidget(B_Pesquisa);
    panel->addLayout(searchRow);
    DBGrid1 = addPanelAndGrid();

    // Needs B_Pesquisa and DBGrid1 already created, since both are handed to the menus.
    Pesquisar2 = addMenus({QStringLiteral("&Pesquisar"), B_Pesquisa, DBGrid1, true, false, Panel1,
                           QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar")});
    connect(B_Pesquisa, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_PesquisaClick(); }));
    connect(DBGrid1, &ui::DataGrid::titleClick, this, runtime::guarded([this](int c) { DBGrid1TitleClick(c); }));
}

// Trims before adding the wildcards, so outer blanks do not become part of the pattern. Typing "
// silva " gives "%SILVA%", "SILVA%" or "%SILVA" by mode; an empty box gives "%%" or "%".
QString TF_PesquisaGlobal::searchPattern(const QString& typed) const
{
    const QString t = upperAscii(typed).trimmed();
    if (RadioButton2->isChecked())
        return t + u'%';
    if (RadioButton3->isChecked())
        return u'%' + t;
    return u'%' + t + u'%';
}

void TF_PesquisaGlobal::formShow()
{
    // Showing runs the statement; its failure goes to the error dialog.
    runtime::runGuarded([this] { showAndSearch(); });
}

// The box is cleared before the pattern is built, so the first run in the default mode searches
// for "%%". With WordSearch off the parameter is not touched, and the statement need not have one.
void TF_PesquisaGlobal::showAndSearch()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        Query.paramByName(QStringLiteral("WordSearch")).setText(searchPattern(Word_Search->text()));
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    Query.paramByName(QStringLiteral("WordSearch")).setText(searchPattern(Word_Search->text()));
    Query.close();
    Query.open();
}

// Splits the statement at the first "where" and "order by", then rebuilds it sorted by the clicked
// column. The offsets 6 and 9 skip each keyword and one following character. For "select * from T
// where A = 1 order by B", the base is "select * from T ", the condition "A = 1 " and the old
// order "B".
void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    ui::HourglassCursor wait;
    const QString S = Query.sqlText();
    const QString lower = S.toLower();
    const int w = lower.indexOf(QStringLiteral("where"));
    const int o = lower.indexOf(QStringLiteral("order by"));
    // Drops one closing line break, so that the text compares and joins as a single line.
    auto tail = [&S](int from) {
        QString t = S.mid(from);
        if (t.endsWith(QStringLiteral("\r\n")))
            t.chop(2);
        return t;
    };
    QString base = S, condition, oldOrder;
    if (w >= 0 && o < 0) {
        condition = tail(w + 6);
        base = S.left(w);
    } else if (w < 0 && o >= 0) {
        oldOrder = tail(o + 9);
        base = S.left(o);
    } else if (w >= 0 && o >= 0) {
        condition = S.mid(w + 6, o - (w + 6));
        oldOrder = tail(o + 9);
        base = S.left(w);
    }
    QString N = base;
    if (!condition.isEmpty())
        N += QStringLiteral(" where ") + condition.trimmed();
    const QString Q = dbhelpers::quotedIdentifier(DBGrid1->queryModel()->column(column).fieldName);
    // The direction is remembered in the statement itself: finding the ascending text written by
    // an earlier click turns this one to DESC, and the next click finds no such text and returns
    // to ASC. The spacing and the marker must match what is appended below exactly.
    const QString direction = S.contains(QStringLiteral(" order by ") + Q + QStringLiteral(" ASC /* ORDER ASC */"))
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : QStringLiteral(" ASC /* ORDER ASC */");
    if (oldOrder != Q)
        N += QStringLiteral(" order by ") + Q + direction;
    Query.setSqlLines({N});  // parameters still named keep their values
    try {
        Query.close();
        Query.open();
    } catch (const db::DatabaseError&) {
        ui::DialogService::instance().message(QStringLiteral("Erro no filtro!"), ui::MessageType::Error,
                                              ui::Button::Ok);
        // Puts the previous statement back so the grid shows rows again. A second failure is
        // swallowed because the user has already been told, and the silent abort then ends the
        // click.
        Query.setSql(S);
        try {
            Query.close();
            Query.open();
        } catch (const db::DatabaseError&) {}
        throw runtime::SilentAbort();
    }
}

QVariant TF_PesquisaGlobal::Open()
{
    // Closes the query on every way out, including an exception. The return value is computed
    // before this destructor runs.
    struct CloseQuery {
        db::Query& q;
        ~CloseQuery() { q.close(); }
    } closeAfter{Query};
    if (showModal() != ui::mrOk)
        return {};
    // Reached only on OK, so a cancelled lookup leaves the earlier Results in place.
    Results.clear();
    for (int i = 0; i < Query.fieldCount(); ++i)
        Results.push_back(Query.field(i).value());
    return GetResults(ResultField);
}

// Counts from 1: index 1 reads Results[0]. Zero, a negative index or one past the last column
// gives an invalid QVariant, the same answer Open() gives on cancel.
QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > static_cast<int>(Results.size()))
        return {};
    return Results[static_cast<size_t>(index - 1)];
}

}  // namespace tavro::framework
