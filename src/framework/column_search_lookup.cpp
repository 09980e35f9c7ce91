#include "framework/column_search_lookup.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/C_PesquisaGlobal.h"
#include "framework/language_follower.h"
#include "platform/ui/hourglass.h"
#include "plugin/guard.h"

namespace tavro::framework {

namespace {

QString quotedIdentifier(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

int lastLineWith(const QStringList& lines, const char* marker)
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines.at(i).contains(QLatin1String(marker)))
            return i;
    return -1;
}

}  // namespace

ColumnSearchLookup::ColumnSearchLookup(const QString& name, const QStringList& operators, QWidget* parent)
    : ui::Form(parent), DataSource1(&Query)
{
    setObjectName(name);
    setCaption(QStringLiteral("Pesquisa "));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel_ToolBar = new ui::ToolbarBand(this);
    column->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setSpacing(3);
    searchRow_ = new QHBoxLayout;
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    searchRow_->addWidget(ComboBox1);
    searchRow_->addWidget(ComboBox2);
    searchRow_->addWidget(Word_Search, 1);
    panel->addLayout(searchRow_);
    caseRow_ = new QHBoxLayout;
    auto radio = [&](const char* objectName, const QString& caption) {
        auto* r = new QRadioButton(caption, Panel1);
        r->setObjectName(QString::fromLatin1(objectName));
        caseRow_->addWidget(r);
        return r;
    };
    RadioMaiuscula = radio("RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio("RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio("RadioIdentico", QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);
    caseRow_->addStretch();
    panel->addLayout(caseRow_);
    column->addWidget(Panel1);

    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(&Query);
    column->addWidget(DBGrid1, 1);

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    connect(DBGrid1, &ui::DataGrid::titleClick, this, plugin::guarded([this](int c) { DBGrid1TitleClick(c); }));
    followLanguage(this);
}

QString ColumnSearchLookup::searchValue(const QString& operador, const QString& valor)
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

QString ColumnSearchLookup::Predicado(const QString& operador, const QString& valor) const
{
    (void)valor;  // bound, never written
    const bool pattern = operador == QStringLiteral("Contendo") || operador == QStringLiteral("Iniciado") ||
                         operador == QStringLiteral("Finalizado");
    return (pattern ? QStringLiteral("LIKE") : operador) + QStringLiteral(" :") + QLatin1String(kSearchParameter);
}

QVariant ColumnSearchLookup::openWith(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const QString& OrderField)
{
    struct CloseQuery {
        db::Query& q;
        ~CloseQuery() { q.close(); }
    } closeAfter{Query};
    Query.close();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), QLatin1String(kWhereMarker),
                      QLatin1String(kOrderMarker)};
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedIdentifier(OrderField.trimmed()) + QStringLiteral(" ASC");
    Query.setSqlLines(lines);
    openQuery();

    const bool searching = Style == pgWordSearch;
    searchButton()->setVisible(searching);
    Panel1->setVisible(searching);
    Pesquisar1->setEnabled(searching);
    if (searching) {
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(Query.field(i).name());
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    prepareChoosers(Style);

    if (showModal() != ui::mrOk || Query.isEmpty())
        return {};
    if (ResultField < 1 || ResultField > Query.fieldCount())
        return {};
    return Query.field(ResultField - 1).value();
}

void ColumnSearchLookup::search()
{
    ui::HourglassCursor wait;
    QStringList lines = Query.sqlLines();
    const int w = lastLineWith(lines, kWhereMarker);
    const int o = lastLineWith(lines, kOrderMarker);
    if (w >= 0 && o - w > 0)
        lines.remove(w, o - w);

    const QString typed = Word_Search->text();
    const QString column = quotedIdentifier(ComboBox1->currentText());
    QString expression = column;
    QString value = typed;
    if (RadioMaiuscula->isChecked()) {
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
    Query.setSqlLines(lines);
    Query.paramByName(QLatin1String(kSearchParameter)).setText(searchValue(operador, value));
    openQuery();
    afterSearch();
}

void ColumnSearchLookup::DBGrid1TitleClick(int column)
{
    ui::HourglassCursor wait;
    QStringList lines = Query.sqlLines();
    const int o = lastLineWith(lines, kOrderMarker);
    if (o >= 0)
        lines.erase(lines.begin() + o, lines.end());
    lines << QLatin1String(kOrderMarker)
          << QStringLiteral("ORDER BY ") + quotedIdentifier(DBGrid1->columnAt(column).fieldName);
    Query.setSqlLines(lines);
    openQuery();
}

}  // namespace tavro::framework
