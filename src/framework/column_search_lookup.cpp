/*
 * Builds and runs the filtered and sorted statements of the column-search dialogs. The statement
 * is kept as lines with two markers: withFilter replaces what stands between them and a title
 * click what follows the second, so filter and order change independently. openWith wraps the
 * caller's SQL, fills the choosers from the opened fields, shows the dialog and reads the chosen
 * value. Column and operator go into the text, the typed value into a parameter.
 */
#include "framework/column_search_lookup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dbhelpers/query_helpers.h"
#include "framework/C_PesquisaGlobal.h"
#include "platform/ui/hourglass.h"
#include "runtime/guard.h"

namespace tavro::framework {

namespace {

// Searching from the end finds the dialog's own marker even if the caller's SQL, which stands
// before it, holds the same text.
int lastLineWith(const QStringList& lines, const char* marker)
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines.at(i).contains(QLatin1String(marker)))
            return i;
    return -1;
}

}  // namespace

QStringList ColumnSearchForm::classicOperators()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

// A default operator number depends on the list in use: 1 is "Contendo" in the classic list but
// "Iniciado" here, where "Contendo" is 3.
QStringList ColumnSearchForm::newerOperators()
{
    QStringList list = classicOperators();
    list.move(0, 2);  // "Iniciado", "Finalizado", "Contendo", ...
    return list;
}

ColumnSearchForm::ColumnSearchForm(const QString& name, Edition edition, const QStringList& operators, QWidget* parent)
    : LookupForm(name, edition, parent)
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    auto radio = [this](const char* objectName, const QString& caption) {
        auto* r = new QRadioButton(caption, Panel1);
        r->setObjectName(QString::fromLatin1(objectName));
        return r;
    };
    // Qt makes radio buttons with the same parent exclude one another, so these three must stay
    // children of Panel1.
    RadioMaiuscula = radio("RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio("RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio("RadioIdentico", QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);
}

// For " ana " the pattern operators give "%ana%", "ana%" and "%ana", the others "ana". Blank text
// under "Contendo" gives "%%", which matches any value but null.
QString ColumnSearchForm::searchValue(const QString& operador, const QString& valor)
{
    const QString t = valor.trimmed();
    if (operador == QStringLiteral("Contendo"))
        return u'%' + t + u'%';
    if (operador == QStringLiteral("Iniciado"))
        return t + u'%';
    if (operador == QStringLiteral("Finalizado"))
        return u'%' + t;
    return t;
}

QString ColumnSearchForm::Predicado(const QString& operador, const QString& valor) const
{
    (void)valor;  // bound, never written
    const bool pattern = operador == QStringLiteral("Contendo") || operador == QStringLiteral("Iniciado") ||
                         operador == QStringLiteral("Finalizado");
    return (pattern ? QStringLiteral("LIKE") : operador) + QStringLiteral(" :") + QLatin1String(kSearchParameter);
}

void ColumnSearchForm::fillColumnChooser()
{
    ComboBox1->clear();
    for (int i = 0; i < Query.fieldCount(); ++i)
        ComboBox1->addItem(Query.field(i).name());
}

void ColumnSearchForm::selectDefaults(int DefaultField, int DefaultOperator)
{
    ComboBox1->setCurrentIndex(DefaultField - 1);
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
}

QStringList ColumnSearchForm::withFilter(QStringList lines, QString& bound) const
{
    const int w = lastLineWith(lines, kWhereMarker);
    const int o = lastLineWith(lines, kOrderMarker);
    // Drops the previous filter with its marker but keeps the order marker and what follows. With
    // a one-line statement from openWith the markers are at 3 and 4, so one line goes; after the
    // first search they are at 3 and 5, so marker and WHERE go and are inserted anew at 3.
    if (w >= 0 && o - w > 0)
        lines.remove(w, o - w);

    const QString typed = Word_Search->text();
    const QString column = dbhelpers::quotedIdentifier(ComboBox1->currentText());
    QString expression = column;
    QString value = typed;
    if (RadioMaiuscula->isChecked()) {
        // Column and typed text change case together: "ana" under "Iniciado" compares UPPER of the
        // column with "ANA%".
        expression = QStringLiteral("UPPER(") + column + u')';
        value = upperAscii(typed);
    } else if (RadioMinuscula->isChecked()) {
        expression = QStringLiteral("LOWER(") + column + u')';
        value = lowerAscii(typed);
    }
    const QString operador = ComboBox2->currentText();
    const int at = w >= 0 ? w : int(lines.size());
    lines.insert(at, QLatin1String(kWhereMarker));
    lines.insert(at + 1, QStringLiteral("WHERE ") + expression + u' ' + Predicado(operador, value));
    bound = searchValue(operador, value);
    return lines;
}

void ColumnSearchForm::chooseSingleMatch()
{
    if (Query.isEmpty())
        return;
    // One step past the first row tells a single row from several. With several, SilentAbort
    // leaves the calling method too, so nothing placed after this call runs; with no rows the
    // dialog just stays open.
    Query.first();
    Query.next();
    if (!Query.eof()) {
        Query.first();
        throw runtime::SilentAbort();
    }
    Query.first();
    B_OK->performClick();
}

ColumnSearchLookup::ColumnSearchLookup(const QString& name, Edition edition, const QStringList& operators,
                                       QWidget* parent)
    : ColumnSearchForm(name, edition, operators, parent)
{
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setSpacing(3);
    searchRow_ = new QHBoxLayout;
    searchRow_->addWidget(ComboBox1);
    searchRow_->addWidget(ComboBox2);
    searchRow_->addWidget(Word_Search, 1);
    panel->addLayout(searchRow_);
    caseRow_ = new QHBoxLayout;
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        caseRow_->addWidget(r);
    caseRow_->addStretch();
    panel->addLayout(caseRow_);
    DBGrid1 = addPanelAndGrid();
    connect(DBGrid1, &ui::DataGrid::titleClick, this, runtime::guarded([this](int c) { DBGrid1TitleClick(c); }));
}

QVariant ColumnSearchLookup::openWith(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const QString& OrderField)
{
    // Closes the query on every way out, after the returned value has been read from it.
    struct CloseQuery {
        db::Query& q;
        ~CloseQuery() { q.close(); }
    } closeAfter{Query};
    Query.close();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), QLatin1String(kWhereMarker),
                      QLatin1String(kOrderMarker)};
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + dbhelpers::quotedIdentifier(OrderField.trimmed()) +
                     QStringLiteral(" ASC");
    Query.setSqlLines(lines);
    openQuery();

    const bool searching = Style == pgWordSearch;
    searchButton()->setVisible(searching);
    Panel1->setVisible(searching);
    Pesquisar1->setEnabled(searching);
    if (searching) {
        fillColumnChooser();
        selectDefaults(DefaultField, DefaultOperator);
    }
    prepareChoosers(Style);

    if (showModal() != ui::mrOk || Query.isEmpty())
        return {};
    // A position outside the fields gives the same null as a cancel.
    if (ResultField < 1 || ResultField > Query.fieldCount())
        return {};
    return Query.field(ResultField - 1).value();
}

void ColumnSearchLookup::search()
{
    ui::HourglassCursor wait;
    QString bound;
    // Working on the current text keeps the ORDER BY of an earlier title click. The parameter
    // belongs to the new text, so it is bound after that is set.
    Query.setSqlLines(withFilter(Query.sqlLines(), bound));
    Query.paramByName(QLatin1String(kSearchParameter)).setText(bound);
    openQuery();
    afterSearch();
}

void ColumnSearchLookup::DBGrid1TitleClick(int column)
{
    ui::HourglassCursor wait;
    QStringList lines = Query.sqlLines();
    const int o = lastLineWith(lines, kOrderMarker);
    // Cutting from the marker to the end leaves one ORDER BY however many titles are clicked, and
    // the filter before it stays.
    if (o >= 0)
        lines.erase(lines.begin() + o, lines.end());
    lines << QLatin1String(kOrderMarker)
          << QStringLiteral("ORDER BY ") + dbhelpers::quotedIdentifier(DBGrid1->columnAt(column).fieldName);
    Query.setSqlLines(lines);
    openQuery();
}

}  // namespace tavro::framework
