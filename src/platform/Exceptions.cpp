/*
 * Turns any exception into user-readable text. An own Exception gives its QString message
 * unchanged, any other std::exception gives its what() read as UTF-8, and anything else, or a null
 * pointer, gives a fixed fallback text.
 */
#include "platform/Exceptions.h"

namespace plat {

QString exceptionText(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

QString currentExceptionText(std::exception_ptr p)
{
    try {
        if (p) std::rethrow_exception(p);
    } catch (const std::exception& e) {
        return exceptionText(e);
    } catch (...) {
    }
    return QStringLiteral("Erro desconhecido");
}

} // namespace plat
