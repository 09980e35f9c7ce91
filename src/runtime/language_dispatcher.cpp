/*
 * Keeps the current language number and calls the registered listeners, in order of registration,
 * when it changes.
 */
#include "runtime/language_dispatcher.h"

#include <algorithm>

namespace tavro::runtime {

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > languages_.size())
        language = 1;
    // Choosing the current language again, also through the fallback to 1, calls no listener.
    if (language == active_)
        return;
    active_ = language;
    // A listener may remove itself while being told.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot)
        listener(active_);
}

int LanguageDispatcher::addListener(Listener listener)
{
    listeners_.emplace_back(nextId_, std::move(listener));
    // Ids only count up, so a removed one is not handed out again.
    return nextId_++;
}

void LanguageDispatcher::removeListener(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace tavro::runtime
