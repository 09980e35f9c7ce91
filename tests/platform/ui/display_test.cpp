// What the environment says about the display before an application starts.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/display.h"

namespace tavro::ui {
namespace {

// Sets the three variables for one case and puts the old values back.
class DisplayEnvironment {
public:
    // A null pointer unsets the variable, while "" sets it to an empty value. The old values are
    // read before the first change, in the order of kNames.
    DisplayEnvironment(const char* platform, const char* x11, const char* wayland)
    {
        for (const char* name : kNames)
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        set("QT_QPA_PLATFORM", platform);
        set("DISPLAY", x11);
        set("WAYLAND_DISPLAY", wayland);
    }
    ~DisplayEnvironment()
    {
        // saved_[i] belongs to kNames[i]. A variable that was set but empty comes back empty, not
        // unset, because the optional tells the two apart.
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            set(kNames[i], saved_[i] ? saved_[i]->constData() : nullptr);
    }
    // A copy would put the old values back a second time, perhaps in the middle of another case.
    DisplayEnvironment(const DisplayEnvironment&) = delete;
    DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

private:
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    static void set(const char* name, const char* value)
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    std::vector<std::optional<QByteArray>> saved_;
};

TEST(Display, PlatformAndDisplayVariablesDecideWhereWindowsGo)
{
    // Null in the first three fields means unset. Empty variables count as unset ones, and a named
    // platform goes before the display variables: xcb gives Screen without DISPLAY, and offscreen
    // stays Offscreen even when DISPLAY is ":0".
    struct Case {
        const char* platform;
        const char* x11;
        const char* wayland;
        Display expected;
        const char* reason;  // part of missingDisplay(), empty when windows can be shown
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Display::None, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"", "", "", Display::None, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {nullptr, ":0", nullptr, Display::Screen, ""},
        {nullptr, nullptr, "wayland-0", Display::Screen, ""},
        {"xcb", nullptr, nullptr, Display::Screen, ""},
        {"offscreen", nullptr, nullptr, Display::Offscreen, "the Qt platform 'offscreen' shows no window"},
        {"offscreen", ":0", nullptr, Display::Offscreen, "'offscreen'"},
        {"minimal", nullptr, "wayland-0", Display::Offscreen, "the Qt platform 'minimal' shows no window"},
    };
    for (const Case& c : cases) {
        // The trace names the case in any failure below and writes (unset) for null, so it can be
        // told from an empty value.
        SCOPED_TRACE(::testing::Message() << "platform=" << (c.platform ? c.platform : "(unset)")
                                          << " DISPLAY=" << (c.x11 ? c.x11 : "(unset)")
                                          << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)"));
        // This has to be a named object: a temporary would restore the variables at the end of the
        // statement, before they are read. It lives until the end of the loop body, so the next
        // case starts from the original environment.
        const DisplayEnvironment environment(c.platform, c.x11, c.wayland);
        EXPECT_EQ(displayFromEnvironment(), c.expected);
        const QString reason = missingDisplay();
        // An empty reason demands an empty message, since finding "" in a text would succeed for
        // whatever it says. The other cases look only for a part of the message.
        if (*c.reason == '\0')
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        else
            EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
    }
}

}  // namespace
}  // namespace tavro::ui
