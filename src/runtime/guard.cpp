/*
 * Catches whatever a callback throws and passes it to handleException, and turns a stored
 * exception into display text.
 */
#include "runtime/guard.h"

#include "runtime/exception_handler.h"

namespace tavro::runtime {

QString exceptionMessage(const std::exception_ptr& error)
{
    // SilentAbort derives from std::exception, so its catch clause must stand first.
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return QString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void runGuarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const SilentAbort&) {
    } catch (...) {
        handleException(std::current_exception());
    }
}

}  // namespace tavro::runtime
