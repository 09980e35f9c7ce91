#pragma once
// The host's mirror-invoice window: the company, the invoice list with tick
// boxes, the layout choice (the company's own layout at first, then the one
// last chosen for that company), a preview switch and a print button. It owns the window
// object the print exports work on and hands them a reference to its variable.
#include <map>
#include <memory>

#include <QWidget>

#include "TF_Espelho_Nota_Saida.h"
#include "host/mirror_window/mirror_host.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace tavro::host::mirror {

class MirrorInvoiceWindow : public QWidget {
    Q_OBJECT
public:
    // The window's queries run on the host database of that name; prints go
    // through the given plug-in, already joined to the host's session.
    MirrorInvoiceWindow(const QString& databaseName, PluginLibrary& plugin, QWidget* parent = nullptr);
    ~MirrorInvoiceWindow() override;

    TF_Espelho_Nota_Saida& form() { return *form_; }
    // Re-reads the invoice list: the chosen company's, issued within the dates.
    void refresh();
    // Lists that company's invoices, over its whole issue period, with its layout.
    void chooseCompany(double company);
    double company() const { return company_; }
    // Ticks the invoice with this key in the list; false when it is not listed.
    bool pick(double sequencialNotaSaida, bool picked = true);
    // Writes the ticked keys under CLAUSULA_IN key 1 and calls the chosen
    // layout's export. Failures propagate to the caller.
    void print();

private:
    std::vector<double> pickedKeys() const;
    // Wide enough for every column of the list.
    void fitWidth();
    void selectCompanyLayout();

    QString databaseName_;
    PluginLibrary& plugin_;
    std::unique_ptr<TF_Espelho_Nota_Saida> form_;
    TF_Espelho_Nota_Saida* formVariable_ = nullptr;  // the variable the exports get by reference

    double company_ = 0;
    QComboBox* companyBox_ = nullptr;
    std::map<double, QString> layoutOfCompany_;  // the layout last chosen per company
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableWidget* invoices_ = nullptr;
    QComboBox* layout_ = nullptr;
    QCheckBox* preview_ = nullptr;
    QPushButton* printButton_ = nullptr;
};

}  // namespace tavro::host::mirror
