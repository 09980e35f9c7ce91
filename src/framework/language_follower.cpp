/*
 * Gives a form the dispatcher's active language at once, then registers a listener for later
 * changes and removes it when the form is destroyed.
 */
#include "framework/language_follower.h"

#include <QObject>
#include <QPointer>

#include "platform/ui/form.h"
#include "runtime/data_module.h"

namespace tavro::framework {

void followLanguage(ui::Form* form)
{
    runtime::TDataModule_Library* module = runtime::DataModule_Library;
    if (!module)
        return;
    runtime::LanguageDispatcher& dispatcher = module->siLangDispatcher_Main;
    form->applyLanguage(dispatcher.activeLanguage());
    // The guard turns null when the form goes, so a notification that comes later does nothing.
    QPointer<ui::Form> guard(form);
    const int id = dispatcher.addListener([guard](int language) {
        if (guard)
            guard->applyLanguage(language);
    });
    // The data module may go first (LibExit): only remove from the one we joined.
    QObject::connect(form, &QObject::destroyed, [id, module] {
        if (runtime::DataModule_Library == module)
            module->siLangDispatcher_Main.removeListener(id);
    });
}

}  // namespace tavro::framework
