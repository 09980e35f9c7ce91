#pragma once
// The filter dialog of list screens: the user composes a criterion from the
// query's columns with operator buttons (or edits it freely) and picks sort
// columns; OK wraps the screen's starting statement in an outer query with the
// criterion and the sort, proves it with a trial run that fetches nothing, and
// hands the statement back. Made for one use:
//
//   TF_FiltroGlobal filter;
//   filter.SQL_MAINTABLE = startingSql;
//   filter.CONDICAO_EXTRA = extra;                       // may be empty
//   filter.MemoWhere->setPlainText(lastCriterion);
//   filter.ListFieldOrderSelect->addItems(lastOrder);
//   QString sql = filter.Filtro(mainQuery, false);       // mainQuery's text when cancelled
//   ... filter.ParametersValues, filter.MemoWhere, filter.sortCommaText()
//
// The dialog leaves the filtered query alone. A typed value goes into the
// criterion as a literal with its quotes doubled, so it cannot end the literal
// early and change the condition.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVariantList>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/toolbar_band.h"

namespace tavro::framework {

class TF_FiltroGlobal : public ui::Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    QString ResultCommand;
    int ParametersCount = 0;
    // One row per parameter of the filtered query: value, name, data type
    // (the db::FieldType as an integer).
    QList<QVariantList> ParametersValues;

    ui::ToolbarBand* Panel_ToolBar;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QLabel* Label1;
    QListWidget* ListFieldWhere;
    QGroupBox* GroupBox1;
    ui::SpeedButton* SpeedButton3;   // =
    ui::SpeedButton* SpeedButton6;   // <>
    ui::SpeedButton* SpeedButton14;  // <
    ui::SpeedButton* SpeedButton16;  // >
    ui::SpeedButton* SpeedButton13;  // <=
    ui::SpeedButton* SpeedButton15;  // >=
    ui::SpeedButton* SpeedButton7;   // starts with
    ui::SpeedButton* SpeedButton11;  // contains
    ui::SpeedButton* SpeedButton10;  // ends with
    ui::SpeedButton* SpeedButton12;  // range
    ui::SpeedButton* SpeedButton9;   // AND
    ui::SpeedButton* SpeedButton8;   // OR
    ui::SpeedButton* SpeedButton4;   // (
    ui::SpeedButton* SpeedButton5;   // )
    QLabel* Label2;
    ui::SpeedButton* SpeedButton1;  // clear
    ui::SpeedButton* SpeedButton2;  // restore
    QPlainTextEdit* MemoWhere;
    QWidget* TabSheet2;
    QLabel* Label3;
    QListWidget* ListFieldOrder;
    ui::SpeedButton* B_adiciona;
    ui::SpeedButton* B_Remove;
    QCheckBox* ckDesc;
    QLabel* Label4;
    QListWidget* ListFieldOrderSelect;
    db::Query Query1;

    // Prepares the dialog from `table`; hidden, builds the statement at once
    // (a failing trial run tells the user and ends with a silent abort).
    // Returns the new statement, or the table's own text when cancelled.
    QString Filtro(db::Query& table, bool Oculto);

    // The comparison of the selected column with a prompted value, or empty.
    QString Expressao(const QString& titulo, const QString& operador);
    // The pattern comparison of mode 1 (starts), 2 (contains) or 3 (ends).
    QString ExpressaoLike(int opcao);

    // The sort list as the ORDER BY list: A,"B" desc.
    QString sortClause() const;
    // The sort list's items as comma text, as callers keep them.
    QString sortCommaText() const;

    void B_OKClick();
    void B_CancelaClick() { setModalResult(ui::mrCancel); }
    void B_adicionaClick();
    void B_RemoveClick();

private:
    // Appends to the end of the criterion.
    void append(const QString& text);
    void rangeClick();
    // The literal of a typed value by the selected column's kind; false (after
    // telling the user) for a text that is no date in a date column.
    bool literal(const QString& value, QString& out) const;
    QString selectedColumn() const;

    db::Query* MTable = nullptr;
    QString StrWhere;
};

// Binds a parameter the dialog captured (value, FieldType as an integer) to a
// parameter of another statement: the type first, then the value.
void bindCaptured(db::Param& param, const QVariant& value, int type);

// Items as comma text: separated by commas, an item with a blank, comma,
// quote or control character enclosed in double quotes (inner ones doubled).
QString commaText(const QStringList& items);
// Reads comma text back into items.
QStringList fromCommaText(const QString& text);

}  // namespace tavro::framework
