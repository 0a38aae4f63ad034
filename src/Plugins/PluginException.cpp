/*
 * Converts the reason to UTF-8 up front, so what() only returns a pointer.
 */
#include "Plugins/PluginException.h"

// m_what is built from m_reason, so m_reason must stay declared first.
PluginException::PluginException(QString reason) : m_reason(std::move(reason)), m_what(m_reason.toUtf8())
{
}
