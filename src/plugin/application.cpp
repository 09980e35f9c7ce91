#include "plugin/application.h"

#include <QApplication>
#include <stdexcept>

#include "errors/U_Erro.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/db/field.h"
#include "platform/ui/query_model.h"
#include "runtime/data_module.h"
#include "runtime/exception_handler.h"
#include "textfmt/format_settings.h"

namespace tavro::plugin {

Application& Application::instance()
{
    static Application app;
    return app;
}

Application::~Application()
{
    // Anything still alive at unload goes with the application object.
    shutdown();
}

void Application::startup()
{
    if (started_)
        return;
    // Shared objects in their creation order. Windows need the host's widget
    // application; a headless host gets none (and keeps the plain handler).
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        adopt(framework::F_PesquisaGlobal, std::make_unique<framework::TF_PesquisaGlobal>());
        adopt(framework::F_PesquisaGlobal2, std::make_unique<framework::TF_PesquisaGlobal2>());
        adopt(framework::F_PesquisaGlobal5, std::make_unique<framework::TF_PesquisaGlobal5>());
        adopt(framework::F_PesquisaGlobal5Report, std::make_unique<framework::TF_PesquisaGlobal5Report>());
        adopt(errors::F_Erro, std::make_unique<errors::TF_Erro>());
        runtime::setErrorDialogHandler([](const std::exception_ptr& error) {
            if (!errors::F_Erro)
                throw std::runtime_error("no error dialog");
            errors::F_Erro->Translate(error);
        });
    }
    adopt(runtime::DataModule_Library, std::make_unique<runtime::TDataModule_Library>());
    // Grid cells show numbers with their field's display format, dates in the
    // short date format.
    ui::QueryModel::setDefaultFormatter([](const db::Field& field, const QVariant& value) {
        if (value.isValid() && field.type() == db::FieldType::Float && !field.displayFormat.isEmpty())
            return textfmt::FormatFloat(field.displayFormat, value.toDouble());
        return ui::QueryModel::defaultText(value);
    });

    // A grid fetching more rows as it scrolls reports a failure as any
    // handler does.
    ui::QueryModel::setFetchErrorHandler([](const std::exception_ptr& error) { runtime::handleException(error); });

    textfmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    started_ = true;
}

void Application::shutdown()
{
    auto steps = std::move(freeInOrder_);
    freeInOrder_.clear();
    for (auto& step : steps)
        step();
    runtime::clearExceptionHandlers();
    // The formatter's code lives in this library, which may be unloaded next.
    ui::QueryModel::setDefaultFormatter(nullptr);
    ui::QueryModel::setFetchErrorHandler(nullptr);
    // Widgets cannot outlive the host's QApplication safely; without one the
    // process is ending anyway.
    if (QCoreApplication::instance())
        delete owner_.data();
    started_ = false;
}

QWidget* Application::ensureOwnerWindow()
{
    if (!owner_ && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        owner_ = new QWidget;
        owner_->setObjectName(QStringLiteral("TavroLibraryOwner"));
    }
    return owner_;
}

}  // namespace tavro::plugin
