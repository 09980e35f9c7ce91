/*
 * Lists one company's outgoing invoices for a date range, lets the user tick some of them and
 * prints those in a chosen layout. A change of company ends in refresh(), which reopens the
 * queries on form_ and copies the list into the table. The list query stays open behind the table,
 * so table rows and query records must keep the same order. Printing stores the ticked keys in the
 * database first and then hands the plug-in a reference to formVariable_, which points at that
 * same form_.
 */
#include "host/mirror_window/mirror_window.h"

#include <algorithm>
#include <exception>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "host/mirror_window/mirror_statements.h"
#include "platform/ui/dialog_service.h"

namespace tavro::host::mirror {

namespace {

// The values are the table's column indexes, and ColumnCount, being last, comes out as 6. A new
// column needs a header label at the same position and a cell in refresh().
enum Column { Picked, Number, IssueDate, Customer, Items, Amount, ColumnCount };

}  // namespace

// The signals are connected only after the first refresh(), so filling the boxes and dates here
// does not set off the handlers. formVariable_ is taken from form_, which works because form_ is
// declared before it in the class.
MirrorInvoiceWindow::MirrorInvoiceWindow(const QString& databaseName, PluginLibrary& plugin, QWidget* parent)
    : QWidget(parent),
      databaseName_(databaseName),
      plugin_(plugin),
      form_(std::make_unique<TF_Espelho_Nota_Saida>(databaseName)),
      formVariable_(form_.get())
{
    setObjectName(QStringLiteral("F_Espelho_Nota_Saida"));
    setWindowTitle(QStringLiteral("Espelho de Nota Fiscal de Saída"));

    invoices_ = new QTableWidget(0, ColumnCount, this);
    invoices_->setObjectName(QStringLiteral("G_Notas"));
    invoices_->setHorizontalHeaderLabels({QString(), QStringLiteral("Nota"), QStringLiteral("Emissão"),
                                          QStringLiteral("Cliente"), QStringLiteral("Itens"), QStringLiteral("Valor")});
    invoices_->setSelectionBehavior(QAbstractItemView::SelectRows);
    invoices_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    invoices_->verticalHeader()->setVisible(false);

    layout_ = new QComboBox(this);
    layout_->setObjectName(QStringLiteral("CB_Layout"));
    for (const QString& name : layoutNames())
        layout_->addItem(name.left(1).toUpper() + name.mid(1), name);

    preview_ = new QCheckBox(QStringLiteral("Visualizar"), this);
    preview_->setObjectName(QStringLiteral("CK_Preview"));

    printButton_ = new QPushButton(QStringLiteral("Imprimir"), this);
    printButton_->setObjectName(QStringLiteral("B_Imprimir"));

    // The list shows the session's company at first, from its first to its
    // last invoice until the user narrows the dates.
    company_ = sessionCompany(databaseName_);
    companyBox_ = new QComboBox(this);
    companyBox_->setObjectName(QStringLiteral("CB_Empresa"));
    // The item's data holds the code as a double, the type company_ has, so findData() can match
    // it. The text goes through a whole number: code 12 shows as "12 - " and the name.
    for (const Company& c : companies(databaseName_))
        companyBox_->addItem(QStringLiteral("%1 - %2").arg(qlonglong(c.code)).arg(c.name), c.code);
    // A session company missing from the list gives index -1, which leaves the box without a
    // selection while company_ keeps its value.
    companyBox_->setCurrentIndex(companyBox_->findData(company_));
    const auto [first, last] = issuePeriod(databaseName_, company_);
    from_ = new QDateEdit(first, this);
    from_->setObjectName(QStringLiteral("DE_From"));
    to_ = new QDateEdit(last, this);
    to_->setObjectName(QStringLiteral("DE_To"));
    for (QDateEdit* edit : {from_, to_}) {
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setCalendarPopup(true);
    }
    auto* companyRow = new QHBoxLayout;
    auto* companyLabel = new QLabel(QStringLiteral("&Empresa"), this);
    companyLabel->setBuddy(companyBox_);
    companyBox_->setAccessibleName(QStringLiteral("Empresa"));
    companyRow->addWidget(companyLabel);
    companyRow->addWidget(companyBox_, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Emissão de"), this));
    period->addWidget(from_);
    period->addWidget(new QLabel(QStringLiteral("até"), this));
    period->addWidget(to_);
    period->addStretch();

    auto* bar = new QHBoxLayout;
    bar->addWidget(layout_);
    bar->addWidget(preview_);
    bar->addStretch();
    bar->addWidget(printButton_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(companyRow);
    box->addLayout(period);
    box->addWidget(invoices_);
    box->addLayout(bar);

    // The queries need their statements before refresh() opens them.
    loadStatements(*form_);
    selectCompanyLayout();
    refresh();
    // Qt does not support exceptions that leave a slot, so a failure while switching company ends
    // here as a message.
    connect(companyBox_, &QComboBox::currentIndexChanged, this, [this] {
        try {
            chooseCompany(companyBox_->currentData().toDouble());
        } catch (const std::exception& e) {
            tavro::ui::DialogService::instance().message(QString::fromLocal8Bit(e.what()),
                                                         tavro::ui::MessageType::Error, tavro::ui::Button::Ok);
        }
    });
    // Stores the choice under the company shown at that moment. selectCompanyLayout() blocks this
    // signal, so a layout preset from the trade name is not recorded as a choice.
    connect(layout_, &QComboBox::currentIndexChanged, this,
            [this] { layoutOfCompany_[company_] = layout_->currentData().toString(); });
    connect(from_, &QDateEdit::dateChanged, this, [this] { refresh(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { refresh(); });

    // The list's current row is the invoice the load checks speak of.
    connect(invoices_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Emptying the table takes its current cell away and reports row -1, which has no record
        // to move to.
        tavro::db::Query& list = form_->Q_Nota_Saida;
        if (row < 0 || !list.active())
            return;
        // Table rows count from 0 and records from 1: row 0 is record 1. This holds only while the
        // table keeps the query's order.
        list.moveTo(row + 1);
        refreshLoadChecks(*form_);
    });
    connect(printButton_, &QPushButton::clicked, this, [this] {
        try {
            print();
        } catch (const std::exception& e) {
            tavro::ui::DialogService::instance().message(QString::fromLocal8Bit(e.what()),
                                                         tavro::ui::MessageType::Error, tavro::ui::Button::Ok);
        }
    });
}

MirrorInvoiceWindow::~MirrorInvoiceWindow() = default;

void MirrorInvoiceWindow::selectCompanyLayout()
{
    // The layout chosen last for the company, else the one named after it.
    QString name;
    // Uses find() because operator[] would add an empty entry for a company without a choice.
    if (auto it = layoutOfCompany_.find(company_); it != layoutOfCompany_.end())
        name = it->second;
    // Layout names are stored in lower case and findData() compares exactly, so a trade name such
    // as "TELVO" must become "telvo" to match. A name remembered above is not replaced.
    for (const Company& c : companies(databaseName_))
        if (name.isEmpty() && c.code == company_)
            name = c.tradeName.toLower();
    const int index = layout_->findData(name);
    // Without a matching layout the box keeps the one it showed before, which may be the previous
    // company's.
    if (index >= 0) {
        const QSignalBlocker quiet(layout_);
        layout_->setCurrentIndex(index);
    }
}

// Serves both the company box's handler and direct calls. company_ is set first because the layout
// choice, the issue period and refresh() all depend on it.
void MirrorInvoiceWindow::chooseCompany(double company)
{
    company_ = company;
    // When the call comes from the box itself the values already agree. Otherwise the box is moved
    // with its signal blocked, or its handler would call this method again.
    if (companyBox_->currentData().toDouble() != company) {
        const QSignalBlocker quiet(companyBox_);
        companyBox_->setCurrentIndex(companyBox_->findData(company));
    }
    selectCompanyLayout();
    const auto [first, last] = issuePeriod(databaseName_, company_);
    {
        // Each date change would otherwise run refresh() on its own, the first time with the new
        // start and the old end: up to three reads of the list instead of one.
        const QSignalBlocker quietFrom(from_), quietTo(to_);
        from_->setDate(first);
        to_->setDate(last);
    }
    refresh();
}

void MirrorInvoiceWindow::fitWidth()
{
    // Every column as wide as its contents but the customer's, which takes
    // what is left (at least some thirty characters): the amounts are never cut.
    QHeaderView* header = invoices_->horizontalHeader();
    // From the second call on, the columns still carry the modes set at the end of this method.
    // Interactive lets the measured widths be applied before they are added up.
    header->setSectionResizeMode(QHeaderView::Interactive);
    invoices_->resizeColumnsToContents();
    int width = invoices_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2 +
                invoices_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    for (int c = 0; c < ColumnCount; ++c)
        if (c != Customer)
            width += invoices_->columnWidth(c);
    // Stands in for the customer's column, which the loop leaves out: thirty average characters in
    // the table's font.
    width += invoices_->fontMetrics().averageCharWidth() * 30;
    invoices_->setMinimumWidth(width);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Customer, QHeaderView::Stretch);
}

// Rebuilds the table from the database, so ticks set before the call are lost, even for invoices
// that stay listed.
void MirrorInvoiceWindow::refresh()
{
    openWindowQueries(*form_, InvoicePeriod{company_, from_->date(), to_->date()});
    tavro::db::Query& list = form_->Q_Nota_Saida;
    invoices_->setRowCount(0);
    // The rows must exist before the loop, as setItem() needs a row inside the table.
    invoices_->setRowCount(list.recordCount());
    int row = 0;
    for (list.first(); !list.eof(); list.next(), ++row) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        // The invoice's key travels in the tick cell; pick() and pickedKeys() read it from there,
        // not from the query.
        tick->setData(Qt::UserRole, list.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat());
        invoices_->setItem(row, Picked, tick);
        invoices_->setItem(row, Number,
                           new QTableWidgetItem(list.fieldByName(QStringLiteral("NOTA_SAIDA")).asString()));
        invoices_->setItem(row, IssueDate,
                           new QTableWidgetItem(list.fieldByName(QStringLiteral("DATA_EMISSAO")).asString()));
        invoices_->setItem(row, Customer,
                           new QTableWidgetItem(list.fieldByName(QStringLiteral("NOME_CLIENTE")).asString()));
        auto* items = new QTableWidgetItem(list.fieldByName(QStringLiteral("QUANTIDADE_ITENS")).asString());
        items->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        invoices_->setItem(row, Items, items);
        // Brazilian format with two decimals: 1234.5 shows as "1.234,50".
        auto* amount =
            new QTableWidgetItem(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                     .toString(list.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat(), 'f', 2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        invoices_->setItem(row, Amount, amount);
    }
    // Measures the cells, so it has to follow the loop.
    fitWidth();
    // The loop leaves the query past its last record; this puts it back on the first.
    list.first();
}

// Compares keys exactly, which works because both sides are doubles holding the same whole-number
// key. An unlisted key changes no tick.
bool MirrorInvoiceWindow::pick(double sequencialNotaSaida, bool picked)
{
    for (int row = 0; row < invoices_->rowCount(); ++row) {
        QTableWidgetItem* tick = invoices_->item(row, Picked);
        if (tick && tick->data(Qt::UserRole).toDouble() == sequencialNotaSaida) {
            tick->setCheckState(picked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

// Returns the keys in list order, not in the order they were ticked. Only the check state counts:
// a row that is selected but not ticked is left out.
std::vector<double> MirrorInvoiceWindow::pickedKeys() const
{
    std::vector<double> keys;
    for (int row = 0; row < invoices_->rowCount(); ++row) {
        const QTableWidgetItem* tick = invoices_->item(row, Picked);
        if (tick && tick->checkState() == Qt::Checked)
            keys.push_back(tick->data(Qt::UserRole).toDouble());
    }
    return keys;
}

void MirrorInvoiceWindow::print()
{
    // An empty or unknown layout name ends the print before any key is written.
    const auto layout = layoutByName(layout_->currentData().toString());
    if (!layout)
        return;
    // The preview switch and the keys must be in place before the export runs, since the call
    // passes it only the window variable.
    form_->RDprint.OpcoesPreview.Preview = preview_->isChecked();
    writePickedInvoices(databaseName_, pickedKeys());
    plugin_.print(*layout, formVariable_);
}

}  // namespace tavro::host::mirror
