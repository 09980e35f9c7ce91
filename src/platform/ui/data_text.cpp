/*
 * Keeps a label in step with one query field by observing the query: events other than its
 * destruction lead to refresh, which rereads the field.
 */
#include "platform/ui/data_text.h"

#include "platform/db/query.h"
#include "platform/ui/query_model.h"

namespace tavro::ui {

DataText::DataText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

DataText::~DataText()
{
    // The observer captures this label, so it must be removed before the label goes.
    setDataSet(nullptr);
}

void DataText::setDataSet(db::Query* query)
{
    if (query_)
        query_->removeObserver(observer_);
    query_ = query;
    if (query_)
        observer_ = query_->addObserver([this](db::Query::Event event) {
            if (event == db::Query::Event::Destroyed) {
                // Forgotten at once, so later calls do not touch the destroyed query.
                query_ = nullptr;
                clear();
                return;
            }
            refresh();
        });
    refresh();
}

void DataText::setDataField(db::Query* query, const QString& fieldName)
{
    // Set first, because setDataSet ends by reading this field.
    field_ = fieldName;
    setDataSet(query);
}

void DataText::refresh()
{
    const db::Field* field = query_ && query_->active() && !query_->isEmpty() ? query_->findField(field_) : nullptr;
    setText(field ? QueryModel::fieldText(*field) : QString());
}

}  // namespace tavro::ui
