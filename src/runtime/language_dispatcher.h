#pragma once
// The language switch the library's translated forms follow: languages
// numbered from 1, listeners called when the active one changes.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tavro::runtime {

class LanguageDispatcher {
public:
    using Listener = std::function<void(int language)>;

    int activeLanguage() const { return active_; }
    QString activeLanguageName() const { return languages_.value(active_ - 1); }
    // A number outside 1..count selects language 1.
    void setActiveLanguage(int language);
    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

private:
    QStringList languages_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int active_ = 1;
    int nextId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace tavro::runtime
