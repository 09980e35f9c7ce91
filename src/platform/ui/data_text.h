#pragma once
// A read-only text bound to one field of a query (the role of the GUI
// library's TDBText): it shows the field's value in the query's current row,
// formatted as the grids format it, and follows the query as it opens, closes
// and moves. Nothing when the query is closed, empty or lacks the field.
//
//   auto* t = new ui::DataText(panel);
//   t->setDataField(&screen->Q_Nota_Saida, "NOTA_SAIDA");
#include <QLabel>

namespace tavro::db {
class Query;
}

namespace tavro::ui {

class DataText : public QLabel {
    Q_OBJECT
public:
    explicit DataText(QWidget* parent = nullptr);
    ~DataText() override;

    // Binds to another query (nullptr unbinds); the field name stays.
    void setDataSet(db::Query* query);
    db::Query* dataSet() const { return query_; }
    void setDataField(db::Query* query, const QString& fieldName);
    const QString& dataField() const { return field_; }

private:
    void refresh();

    db::Query* query_ = nullptr;
    int observer_ = 0;
    QString field_;
};

}  // namespace tavro::ui
