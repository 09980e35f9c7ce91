#pragma once
// A dialog service for tests: records every dialog asked for and answers from
// queues the test fills beforehand. With an empty queue a message is closed
// (No/Cancel, or Ok when it is the only button) and every other dialog is
// cancelled. ScopedDialogs installs one and puts the previous service back.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/dialog_service.h"
#include "platform/ui/scoped_dialog_service.h"

namespace tavro::test {

struct AskedDialog {
    enum class Kind { Message, Input, SaveFile, Print } kind;
    QString text;  // message text, input prompt or caption
    QString caption;
    ui::MessageType type = ui::MessageType::Information;
    ui::Buttons buttons;
    QStringList filters;
};

class ScriptedDialogs : public ui::DialogService {
public:
    std::vector<AskedDialog> asked;
    std::deque<ui::Button> messageAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<ui::PrintTarget>> printAnswers;

    ui::Button message(const QString& text, ui::MessageType type, ui::Buttons buttons) override
    {
        asked.push_back({AskedDialog::Kind::Message, text, {}, type, buttons, {}});
        if (!messageAnswers.empty())
            return pop(messageAnswers);
        if (buttons == ui::Button::Ok)
            return ui::Button::Ok;
        return (buttons.testFlag(ui::Button::Cancel)) ? ui::Button::Cancel : ui::Button::No;
    }
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& value) override
    {
        asked.push_back({AskedDialog::Kind::Input, prompt, caption, {}, {}, {value}});
        return inputAnswers.empty() ? std::nullopt : pop(inputAnswers);
    }
    std::optional<QString> saveFile(const QString& caption, const QStringList& filters, const QString& suggestedName,
                                    QString* selectedFilter) override
    {
        asked.push_back({AskedDialog::Kind::SaveFile, suggestedName, caption, {}, {}, filters});
        auto answer = fileAnswers.empty() ? std::nullopt : pop(fileAnswers);
        if (answer && selectedFilter && !filters.isEmpty())
            *selectedFilter = filters.first();
        return answer;
    }
    bool printDialog(ui::PrintTarget& target) override
    {
        asked.push_back({AskedDialog::Kind::Print, {}, {}, {}, {}, {}});
        auto answer = printAnswers.empty() ? std::nullopt : pop(printAnswers);
        if (!answer)
            return false;
        target = *answer;
        return true;
    }

    // Messages only, in the order asked.
    std::vector<AskedDialog> messages() const
    {
        std::vector<AskedDialog> out;
        for (const auto& a : asked)
            if (a.kind == AskedDialog::Kind::Message)
                out.push_back(a);
        return out;
    }

private:
    template <class Q>
    static typename Q::value_type pop(Q& q)
    {
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

class ScopedDialogs {
public:
    ScopedDialogs() : ScopedDialogs(std::make_unique<ScriptedDialogs>()) {}
    ScriptedDialogs& operator*() { return *dialogs_; }
    ScriptedDialogs* operator->() { return dialogs_; }

private:
    explicit ScopedDialogs(std::unique_ptr<ScriptedDialogs> dialogs)
        : dialogs_(dialogs.get()), scope_(std::move(dialogs))
    {}

    ScriptedDialogs* dialogs_;
    ui::ScopedDialogService scope_;
};

}  // namespace tavro::test
