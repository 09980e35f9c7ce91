/*
 * Builds a filtered and sorted statement around a query's base text, with or without showing the
 * dialog. Filtro loads the field lists from the query and captures its parameters; the buttons
 * then append SQL fragments to the criterion memo or move fields between the sort lists. B_OKClick
 * joins criterion, extra condition and sort, and tries the result on the database before accepting
 * it. The caller sets the base text, memo, extra condition and chosen sort before calling Filtro,
 * and afterwards binds the captured parameters to the new statement. The comma text functions
 * carry the sort between uses as one string.
 */
#include "framework/C_FiltroGlobal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "dbhelpers/query_helpers.h"
#include "framework/language_follower.h"
#include "framework/lookup_form.h"
#include "platform/db/error.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/query_model.h"
#include "runtime/database_wording.h"
#include "runtime/guard.h"
#include "textfmt/format_settings.h"

namespace tavro::framework {

namespace {

// List items in alphabetical order without regard to case, as the sorted
// list boxes keep them.
class NameItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override
    {
        // Names that differ only in case are ordered by their exact text, so NOME comes before
        // Nome and the order does not depend on which was added first.
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};

// A typed value as an SQL text literal: its quotes doubled, so it stays one
// literal whatever it holds.
QString textLiteral(QString value)
{
    // For example D'AVILA becomes 'D''AVILA'.
    return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
}

void showError(const QString& text)
{
    ui::DialogService::instance().message(text, ui::MessageType::Error, ui::Button::Ok);
}

}  // namespace

void bindCaptured(db::Param& param, const QVariant& value, int type)
{
    switch (static_cast<db::FieldType>(type)) {
    case db::FieldType::Float:
        param.setFloat(value.toDouble());
        break;
    case db::FieldType::Text:
        param.setText(value.toString());
        break;
    case db::FieldType::DateTime:
        param.setDateTime(value.toDateTime());
        break;
    default:
        param.setValue(value);
        return;
    }
    if (!value.isValid())
        param.setNull();  // null, keeping the type
}

// Joins items with commas, quoting those that hold a blank, a control character, a quote or a
// comma, and doubling the quotes inside. NOME stays as it is, "NOME desc" gains quotes because of
// its blank, and sortClause relies on exactly that.
QString commaText(const QStringList& items)
{
    QStringList out;
    for (const QString& item : items) {
        bool quote = false;
        for (QChar c : item)
            if (c.unicode() <= u' ' || c == u'"' || c == u',')
                quote = true;
        out << (quote ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"' : item);
    }
    return out.join(u',');
}

// Takes apart what commaText joins. Blanks before an item are skipped, an empty item between two
// commas is kept, and a comma at the very end adds no item.
QStringList fromCommaText(const QString& text)
{
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text.at(i).unicode() <= u' ')
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // Two quotes in a row inside a quoted item stand for one; a single quote
                    // closes the item.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            // Anything between the closing quote and the next comma is dropped.
            while (i < n && text.at(i) != u',')
                ++i;
        } else {
            // An unquoted item ends at its first blank, and the rest up to the comma is dropped: A
            // B,C gives A and C. This is why commaText quotes items with blanks.
            while (i < n && text.at(i) != u',' && text.at(i).unicode() > u' ')
                item += text.at(i++);
            while (i < n && text.at(i) != u',')
                ++i;
        }
        items << item;
        if (i < n && text.at(i) == u',')
            ++i;
    }
    return items;
}

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setCaption(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(ui::scaledWidth(this, 477), ui::scaledWidth(this, 348));

    QVBoxLayout* column;
    Panel_ToolBar = bandedColumn(*this, column);
    const OkCancel buttons = addOkCancel(
        *Panel_ToolBar, 76, this, [this] { B_OKClick(); }, [this] { B_CancelaClick(); });
    B_OK = buttons.ok;
    B_Cancela = buttons.cancel;
    // Esc leaves, as in every other window of the library.
    auto* keys = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    keys->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape,
                  [this] { B_Cancela->performClick(); });
    setPopupMenu(this, keys);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(4, 4, 4, 4);
    pages->addWidget(PageControl1);
    column->addLayout(pages, 1);

    auto label = [](const char* name, const QString& caption, QWidget* parent) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // A list of field names under its label, whose accelerator focuses it.
    auto fieldList = [&label](QLabel*& caption, const char* labelName, const QString& text, const char* name,
                              QWidget* parent) {
        caption = label(labelName, text, parent);
        auto* l = new QListWidget(parent);
        l->setObjectName(QString::fromLatin1(name));
        caption->setBuddy(l);
        return l;
    };
    // A page of the tab control, laid out on a grid.
    auto page = [this](QWidget*& sheet, const char* name, const QString& caption) {
        sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(sheet, caption);
        auto* grid = new QGridLayout(sheet);
        grid->setContentsMargins(6, 6, 6, 6);
        return grid;
    };
    auto button = [](const char* name, const QString& caption, QWidget* parent, const QString& hint = {}) {
        auto* b = new ui::SpeedButton(QString::fromLatin1(name), caption, parent);
        // Auto-raise off keeps the button's frame drawn even when the mouse is elsewhere.
        b->setAutoRaise(false);
        b->setHint(hint);
        b->setMinimumHeight(24);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };

    // The criterion page.
    auto* criterion = page(TabSheet1, "TabSheet1", QStringLiteral("Critério de Seleção"));
    ListFieldWhere = fieldList(Label1, "Label1", QStringLiteral("Campos disponíveis"), "ListFieldWhere", TabSheet1);
    // Sorting goes through NameItem's comparison, so entries have to be added as NameItem to be
    // ordered without regard to case.
    ListFieldWhere->setSortingEnabled(true);
    criterion->addWidget(Label1, 0, 0);
    criterion->addWidget(ListFieldWhere, 1, 0);

    GroupBox1 = new QGroupBox(QStringLiteral("Operadores"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* operators = new QGridLayout(GroupBox1);
    operators->setSpacing(3);
    SpeedButton3 = button("SpeedButton3", QStringLiteral("="), GroupBox1, QStringLiteral("Igual"));
    SpeedButton6 = button("SpeedButton6", QStringLiteral("<>"), GroupBox1, QStringLiteral("Diferente"));
    SpeedButton14 = button("SpeedButton14", QStringLiteral("<"), GroupBox1, QStringLiteral("Menor"));
    SpeedButton16 = button("SpeedButton16", QStringLiteral(">"), GroupBox1, QStringLiteral("Maior"));
    SpeedButton13 = button("SpeedButton13", QStringLiteral("<="), GroupBox1, QStringLiteral("Menor ou Igual"));
    SpeedButton15 = button("SpeedButton15", QStringLiteral(">="), GroupBox1, QStringLiteral("Maior ou Igual"));
    SpeedButton7 = button("SpeedButton7", QStringLiteral("Iniciado por"), GroupBox1);
    SpeedButton11 = button("SpeedButton11", QStringLiteral("Contendo"), GroupBox1);
    SpeedButton10 = button("SpeedButton10", QStringLiteral("Finalizado por"), GroupBox1);
    SpeedButton12 = button("SpeedButton12", QStringLiteral("Período"), GroupBox1);
    SpeedButton9 = button("SpeedButton9", QStringLiteral("E"), GroupBox1);
    SpeedButton8 = button("SpeedButton8", QStringLiteral("OU"), GroupBox1);
    SpeedButton4 = button("SpeedButton4", QStringLiteral("("), GroupBox1, QStringLiteral("Abre Parênteses"));
    SpeedButton5 = button("SpeedButton5", QStringLiteral(")"), GroupBox1, QStringLiteral("Fecha Parênteses"));
    ui::SpeedButton* comparisons[] = {SpeedButton3,  SpeedButton6,  SpeedButton14,
                                      SpeedButton16, SpeedButton13, SpeedButton15};
    // Fills two rows of three: index 4, the button for <=, lands in row 1, column 1.
    for (int i = 0; i < 6; ++i)
        operators->addWidget(comparisons[i], i / 3, i % 3);
    operators->addWidget(SpeedButton7, 2, 0);
    operators->addWidget(SpeedButton11, 2, 1);
    operators->addWidget(SpeedButton10, 2, 2);
    operators->addWidget(SpeedButton12, 3, 0);
    operators->addWidget(SpeedButton9, 3, 1);
    operators->addWidget(SpeedButton8, 3, 2);
    operators->addWidget(SpeedButton4, 4, 0);
    operators->addWidget(SpeedButton5, 4, 1);
    operators->setRowStretch(5, 1);
    criterion->addWidget(GroupBox1, 0, 1, 2, 1);

    auto* memoRow = new QHBoxLayout;
    Label2 = label("Label2", QStringLiteral("Critério"), TabSheet1);
    SpeedButton1 = button("SpeedButton1", QStringLiteral("&Limpar"), TabSheet1);
    SpeedButton2 = button("SpeedButton2", QStringLiteral("&Restaurar"), TabSheet1);
    for (ui::SpeedButton* b : {SpeedButton1, SpeedButton2}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setMinimumWidth(80);
    }
    memoRow->addWidget(Label2);
    memoRow->addStretch();
    memoRow->addWidget(SpeedButton1);
    memoRow->addWidget(SpeedButton2);
    criterion->addLayout(memoRow, 2, 0, 1, 2);
    MemoWhere = new QPlainTextEdit(TabSheet1);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    // Tab moves on to the next control instead of putting a tab character into the criterion.
    MemoWhere->setTabChangesFocus(true);
    Label2->setBuddy(MemoWhere);
    criterion->addWidget(MemoWhere, 3, 0, 1, 2);
    criterion->setColumnStretch(0, 1);
    criterion->setRowStretch(1, 3);
    criterion->setRowStretch(3, 2);

    // The sort page.
    auto* order = page(TabSheet2, "TabSheet2", QStringLiteral("Classificação"));
    ListFieldOrder = fieldList(Label3, "Label3", QStringLiteral("Campos disponíveis"), "ListFieldOrder", TabSheet2);
    ListFieldOrder->setSortingEnabled(true);
    // This list is left unsorted on purpose of its content: the order of its entries is the order
    // of the sort keys in the statement.
    ListFieldOrderSelect =
        fieldList(Label4, "Label4", QStringLiteral("Classificar por"), "ListFieldOrderSelect", TabSheet2);
    auto* moves = new QVBoxLayout;
    B_adiciona = button("B_adiciona", QStringLiteral("&Adiciona >>"), TabSheet2);
    B_Remove = button("B_Remove", QStringLiteral("<< &Remove"), TabSheet2);
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), TabSheet2);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    moves->addStretch();
    moves->addWidget(B_adiciona);
    moves->addWidget(B_Remove);
    moves->addSpacing(8);
    moves->addWidget(ckDesc);
    moves->addStretch();
    order->addWidget(Label3, 0, 0);
    order->addWidget(ListFieldOrder, 1, 0);
    order->addLayout(moves, 1, 1);
    order->addWidget(Label4, 0, 2);
    order->addWidget(ListFieldOrderSelect, 1, 2);
    order->setColumnStretch(0, 1);
    order->setColumnStretch(2, 1);

    auto comparison = [this](ui::SpeedButton* b, const QString& titulo) {
        // The caption doubles as the SQL operator. It is copied here, while the window is being
        // built, so a caption changed later does not alter the SQL.
        const QString op = b->caption();
        connect(b, &QToolButton::clicked, this,
                runtime::guarded([this, titulo, op](auto...) { append(Expressao(titulo, op)); }));
    };
    comparison(SpeedButton3, QStringLiteral("Valor igual a"));
    comparison(SpeedButton6, QStringLiteral("Diferente de"));
    comparison(SpeedButton14, QStringLiteral("Menor que"));
    comparison(SpeedButton16, QStringLiteral("Maior que"));
    comparison(SpeedButton13, QStringLiteral("Menor ou igual a"));
    comparison(SpeedButton15, QStringLiteral("Maior ou igual a"));
    // The mode is ExpressaoLike's option: 1 for starts with, 2 for contains, 3 for ends with.
    auto pattern = [this](ui::SpeedButton* b, int mode) {
        connect(b, &QToolButton::clicked, this,
                runtime::guarded([this, mode](auto...) { append(ExpressaoLike(mode)); }));
    };
    pattern(SpeedButton7, 1);
    pattern(SpeedButton11, 2);
    pattern(SpeedButton10, 3);
    connect(SpeedButton12, &QToolButton::clicked, this, runtime::guarded([this](auto...) { rangeClick(); }));
    // The SQL text is passed apart from the caption, since the buttons show E and OU where the
    // statement needs AND and OR. The blanks around each text keep it from running into its
    // neighbours in the memo.
    auto literalButton = [this](ui::SpeedButton* b, const QString& text) {
        connect(b, &QToolButton::clicked, this, runtime::guarded([this, text](auto...) { append(text); }));
    };
    literalButton(SpeedButton9, QStringLiteral(" AND "));
    literalButton(SpeedButton8, QStringLiteral(" OR "));
    literalButton(SpeedButton4, QStringLiteral(" ( "));
    literalButton(SpeedButton5, QStringLiteral(" ) "));
    connect(SpeedButton1, &QToolButton::clicked, this, runtime::guarded([this](auto...) { MemoWhere->clear(); }));
    // StrWhere is read at the click, so this brings back the criterion that Filtro found when it
    // was called, not the empty one from construction.
    connect(SpeedButton2, &QToolButton::clicked, this,
            runtime::guarded([this](auto...) { MemoWhere->setPlainText(StrWhere); }));
    connect(B_adiciona, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_adicionaClick(); }));
    connect(B_Remove, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_RemoveClick(); }));
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this,
            runtime::guarded([this](auto...) { B_adicionaClick(); }));
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this,
            runtime::guarded([this](auto...) { B_RemoveClick(); }));
    followLanguage(this);
}

// Returns the accepted statement, or the query's present text when the dialog is cancelled, which
// runFilter recognises as nothing new. The query has to have its fields available, since the lists
// are filled from them. A hidden run whose statement is refused returns nothing: the SilentAbort
// from B_OKClick passes through to the caller.
QString TF_FiltroGlobal::Filtro(db::Query& table, bool Oculto)
{
    MTable = &table;
    ParametersValues.clear();
    db::Params& params = table.params();
    ParametersCount = params.count();
    for (int i = 0; i < params.count(); ++i) {
        const db::Param& p = params.at(i);
        // The order value, name, type is fixed: B_OKClick and TF_EntryGrid2::runFilter read the
        // entries by index 0, 1 and 2.
        ParametersValues.append(QVariantList{p.value(), p.name(), static_cast<int>(p.type())});
    }

    // Fields already chosen for the sort are kept out of the available list in either direction:
    // an entry NOME or "NOME desc" leaves NOME out. The names are collected before the lists are
    // refilled.
    QStringList chosen;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        chosen << ListFieldOrderSelect->item(i)->text();
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    for (int i = 0; i < table.fieldCount(); ++i) {
        const QString name = table.field(i).name();
        // A select-list column without a name ("?5", "?column?") is one no
        // criterion or sort can name.
        if (name.contains(u'?'))
            continue;
        ListFieldWhere->addItem(new NameItem(name));
        if (!chosen.contains(name) && !chosen.contains(name + QStringLiteral(" desc")))
            ListFieldOrder->addItem(new NameItem(name));
    }
    // The lists as wide as their longest name, so that none is cut.
    int names = 0;
    // The list of criterion fields is measured because it holds the full set of usable names. The
    // suffix is added since the chosen sort list may show it.
    for (int i = 0; i < ListFieldWhere->count(); ++i)
        names = std::max(names, ListFieldWhere->fontMetrics().horizontalAdvance(ListFieldWhere->item(i)->text() +
                                                                                QStringLiteral(" desc")));
    for (QListWidget* list : {ListFieldWhere, ListFieldOrder, ListFieldOrderSelect})
        list->setMinimumWidth(names + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                              12);
    // Kept for the restore button, before the user can edit the memo.
    StrWhere = MemoWhere->toPlainText();

    // Without the dialog, the same acceptance step runs directly, so a programmatic filter is also
    // tried on the database first.
    if (Oculto) {
        B_OKClick();
        return ResultCommand;
    }
    if (showModal() == ui::mrOk)
        return ResultCommand;
    return table.sqlText();
}

// An item can stay current in a Qt list without being selected, so both are checked; an empty
// string means no column.
QString TF_FiltroGlobal::selectedColumn() const
{
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Turns a typed value into SQL by the type of the selected column. It returns false only for a
// date that cannot be read, after telling the user, and then leaves out untouched. With no query
// or no matching field, the value takes the default branch.
bool TF_FiltroGlobal::literal(const QString& value, QString& out) const
{
    const db::Field* field = MTable ? MTable->findField(selectedColumn()) : nullptr;
    switch (field ? field->type() : db::FieldType::Unknown) {
    case db::FieldType::Text:
        out = textLiteral(value);
        return true;
    case db::FieldType::DateTime: {
        const QDate date = textfmt::StrToDate(value);
        if (!date.isValid()) {
            showError(QStringLiteral("Data Inválida!\nEstilo válido : DD/MM/AAAA"));
            return false;
        }
        // 5 March 2024 becomes TO_DATE('05/03/2024', 'DD-MM-YYYY'); Oracle accepts the slashes
        // where the mask has hyphens. Naming the mask makes the result independent of the
        // session's date format.
        out = QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) +
              QStringLiteral("', 'DD-MM-YYYY')");
        return true;
    }
    default:
        // Numbers go as typed; a quote would end the condition's text early,
        // so such a value becomes a text literal the database can refuse.
        out = value.contains(u'\'') ? textLiteral(value) : value;
        return true;
    }
}

// Builds one comparison for the memo. An empty result means that no column was selected, the box
// was cancelled or left empty, or the value was refused; append ignores it. The value is asked for
// before the column is checked.
QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    const std::optional<QString> typed = ui::DialogService::instance().inputBox(titulo, QString(), QString());
    const QString column = selectedColumn();
    if (column.isEmpty()) {
        showError(QStringLiteral("Selecione um campo disponível!"));
        return {};
    }
    if (!typed || typed->isEmpty())
        return {};
    QString value;
    if (!literal(*typed, value))
        return {};
    // The leading blank separates the fragment from what the memo already holds.
    return u' ' + dbhelpers::quotedIdentifier(column) + u' ' + operador.trimmed() + u' ' + value;
}

// Unlike Expressao, this checks the column before asking for a value and reports a missing one by
// throwing, which ends the click handler it runs in.
QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString column = selectedColumn();
    if (column.isEmpty())
        throw std::runtime_error("Nenhum campo foi selecionado !");
    const QString caption = opcao == 1   ? QStringLiteral("Iniciado por")
                            : opcao == 2 ? QStringLiteral("Contendo")
                                         : QStringLiteral("Finalizado por");
    const std::optional<QString> typed = ui::DialogService::instance().inputBox(caption, QString(), QString());
    if (!typed || typed->isEmpty())
        return {};
    const QString t = typed->trimmed();
    // With the typed text silva, option 1 gives silva%, option 2 %silva% and any other %silva. A %
    // or _ typed by the user also acts as a wildcard. The pattern is written as a text literal
    // whatever the column's type.
    const QString pattern = opcao == 1 ? t + u'%' : opcao == 2 ? u'%' + t + u'%' : u'%' + t;
    return u' ' + dbhelpers::quotedIdentifier(column) + QStringLiteral(" like ") + textLiteral(pattern);
}

void TF_FiltroGlobal::rangeClick()
{
    const QString column = selectedColumn();
    if (column.isEmpty()) {
        showError(QStringLiteral("Selecione um campo disponível!"));
        return;
    }
    auto& dialogs = ui::DialogService::instance();
    QString first, last;
    // Each end is converted before the next step, so a first date that cannot be read stops here
    // without asking for the second. BETWEEN includes both ends.
    if (!literal(dialogs.inputBox(QStringLiteral("Valor Inicial"), QString(), QString()).value_or(QString()), first))
        return;
    if (!literal(dialogs.inputBox(QStringLiteral("Valor Final"), QString(), QString()).value_or(QString()), last))
        return;
    append(u' ' + dbhelpers::quotedIdentifier(column) + QStringLiteral(" BETWEEN ") + first + QStringLiteral(" AND ") +
           last);
}

// Adds the text at the end of the memo, wherever the cursor was. Replacing the whole text sends
// the cursor back to the start, so it is moved to the end again.
void TF_FiltroGlobal::append(const QString& text)
{
    if (text.isEmpty())
        return;
    MemoWhere->setPlainText(MemoWhere->toPlainText() + text);
    MemoWhere->moveCursor(QTextCursor::End);
}

void TF_FiltroGlobal::B_adicionaClick()
{
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item || !item->isSelected())
        return;
    // The new entry goes last and so becomes the least significant sort key. The direction is
    // fixed from the check box at this moment; ticking it later does not change entries already
    // chosen.
    ListFieldOrderSelect->addItem(item->text() + (ckDesc->isChecked() ? QStringLiteral(" desc") : QString()));
    // Deleting a list item also takes it out of its QListWidget, so no separate removal is needed.
    // Its text has to be read first.
    delete item;
}

void TF_FiltroGlobal::B_RemoveClick()
{
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected())
        return;
    QString name = item->text();
    // The suffix is five characters with its blank, so "NOME desc" goes back as NOME, the plain
    // name that the available list holds.
    if (name.endsWith(QStringLiteral(" desc")))
        name.chop(5);
    ListFieldOrder->addItem(new NameItem(name));
    delete item;
}

QString TF_FiltroGlobal::sortCommaText() const
{
    QStringList items;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        items << ListFieldOrderSelect->item(i)->text();
    return commaText(items);
}

QString TF_FiltroGlobal::sortClause() const
{
    // A descending entry comes out of the comma text as "N desc": the quote
    // moves in front of the blank, giving "N" desc.
    QString text = sortCommaText();
    // In "NOME desc" with its quotes, the blank is at position 5 and the closing quote at 10: that
    // quote is removed and put back at 5, giving "NOME" desc. Each pass fixes one entry, so the
    // search ends once no descending entry has its quote after the suffix.
    for (qsizetype at; (at = text.toLower().indexOf(QStringLiteral(" desc\""))) >= 0;) {
        text.remove(at + 5, 1);
        text.insert(at, u'"');
    }
    return text;
}

// Accepts the dialog only if the database takes the statement. On a refusal the modal result stays
// unset, so a shown dialog remains open for correction.
void TF_FiltroGlobal::B_OKClick()
{
    const QString criterion = MemoWhere->toPlainText();
    const bool hasCriterion = !criterion.trimmed().isEmpty();
    const bool hasExtra = !CONDICAO_EXTRA.trimmed().isEmpty();
    QString condition;
    // Each part gets its own parentheses because AND binds tighter than OR: A = 1 OR B = 2 with
    // the extra C = 3 becomes (A = 1 OR B = 2) AND (C = 3), so the extra condition holds for both
    // alternatives.
    if (hasCriterion && hasExtra)
        condition = u'(' + criterion + QStringLiteral(") AND (") + CONDICAO_EXTRA + u')';
    else if (hasCriterion)
        condition = u'(' + criterion + u')';
    else if (hasExtra)
        condition = u'(' + CONDICAO_EXTRA + u')';
    condition = condition.trimmed();

    const QString outer = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    QString sort;
    // TF_EntryGrid2::OnCliqueTitulo looks for this exact marker to replace the sort, so the two
    // texts must stay the same.
    if (ListFieldOrderSelect->count() > 0)
        sort = QStringLiteral("/* Clausula ORDER BY */") + QStringLiteral(" order by ") + sortClause();
    // The trial differs from the result only in the condition 1 = 0, so the criterion and the sort
    // are both checked. With no condition at all, it needs a where of its own.
    const QString trial = outer +
                          (condition.isEmpty() ? QStringLiteral(" where 1 = 0")
                                               : QStringLiteral(" where ") + condition + QStringLiteral(" and 1 = 0")) +
                          sort;
    ResultCommand = outer + (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition) + sort;

    // The trial fetches nothing: it only proves the database takes the text.
    try {
        Query1.close();
        Query1.setSql(trial);
        // The base text still holds the main query's parameters, so the trial needs their captured
        // values before it can open.
        for (const QVariantList& p : ParametersValues)
            bindCaptured(Query1.paramByName(p.value(1).toString()), p.value(0), p.value(2).toInt());
        Query1.open();
        Query1.close();
    } catch (const db::DatabaseError& e) {
        Query1.close();
        // In the words the error dialog would use, not the engine's.
        showError(QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n") +
                  runtime::databaseWording(QString::fromUtf8(e.what())));
        // The user has already seen the message, so the operation ends without a second one. When
        // the dialog is hidden, this also leaves runFilter before it touches the query or the kept
        // filter.
        throw runtime::SilentAbort();
    }
    setModalResult(ui::mrOk);
}

}  // namespace tavro::framework
