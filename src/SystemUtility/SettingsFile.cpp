/*
 * Keeps the settings as a dictionary in memory and writes the whole of it through StoreFile on
 * each stored change. The setters go through store, which undoes a change whose write failed. The
 * overloads that take a SettingEntry add the table's key and default, and turn away an empty key
 * before it can reach the file.
 */
#include "SystemUtility/SettingsFile.h"

#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"

#include <optional>

void SettingsFile::read()
{
    const std::optional<QVariant> value = m_file.read(QMetaType::QVariantMap);
    m_dictionary = value ? value->toMap() : QVariantMap();
}

void SettingsFile::set(const QString& key, const QVariant& value)
{
    if (value.isValid())
        m_dictionary.insert(key, value);
    else
        m_dictionary.remove(key);
}

int SettingsFile::write()
{
    return m_file.write(m_dictionary, "config file write error!!!") ? 0 : 1;
}

bool SettingsFile::store(const QString& key, const QVariant& value)
{
    // An absent key and a stored value need different undoing: after a failed write, a key that
    // was absent is removed again, and one that held "FALSE" gets "FALSE" back.
    const std::optional<QVariant> previous =
        m_dictionary.contains(key) ? std::optional(m_dictionary.value(key)) : std::nullopt;
    set(key, value);
    if (write() == 0)
        return true;
    if (previous)
        m_dictionary.insert(key, *previous);
    else
        m_dictionary.remove(key);
    return false;
}

bool SettingsFile::saveConfigObject(const QVariant& object, const QString& key)
{
    if (object.isValid()) {
        QString error;
        // Tried alone in a dictionary of one key, so a refusal concerns this object and leaves
        // m_dictionary untouched. An invalid object skips the test because it means removal.
        if (!PropertyList::toXml(QVariantMap { { key, object } }, &error)) {
            CNSLOG(CNSLog::Error, "config object for %s not saved: %s", qPrintable(key), qPrintable(error));
            return false;
        }
    }
    return store(key, object);
}

bool SettingsFile::soundSwitch(const QString& key, bool fallback)
{
    // A successful write leaves the key in the dictionary for the line below; a failed one was
    // undone by store, so the fallback is returned directly.
    if (!m_dictionary.contains(key) && !setSoundSwitch(key, fallback))
        return fallback;
    // Unexpected text such as "yes" counts as on here, whereas isTrue takes it as not set.
    return m_dictionary.value(key).toString() != kFalse;
}

bool SettingsFile::setSoundSwitch(const QString& key, bool enable)
{
    return store(key, enable ? kTrue : kFalse);
}

bool SettingsFile::isTrue(const QString& key) const
{
    return m_dictionary.value(key).toString() == kTrue;
}

QVariant SettingsFile::value(const SettingEntry& entry) const
{
    if (entry.key.isEmpty() || !m_dictionary.contains(entry.key))
        return entry.defaultValue;
    const QVariant stored = m_dictionary.value(entry.key);
    // Only Text is checked; a stored value of another type is returned as it is, even if it does
    // not fit the entry.
    if (entry.type == SettingType::Text && (stored.typeId() != QMetaType::QString || stored.toString().isEmpty()))
        return entry.defaultValue;
    return stored;
}

bool SettingsFile::store(const SettingEntry& entry, const QVariant& value)
{
    return !entry.key.isEmpty() && store(entry.key, value);
}

bool SettingsFile::soundSwitch(const SettingEntry& entry)
{
    const bool fallback = entry.defaultValue.toString() != kFalse;
    return entry.key.isEmpty() ? fallback : soundSwitch(entry.key, fallback);
}

bool SettingsFile::setSoundSwitch(const SettingEntry& entry, bool enable)
{
    return !entry.key.isEmpty() && setSoundSwitch(entry.key, enable);
}

bool SettingsFile::isTrue(const SettingEntry& entry) const
{
    // Goes through value, so an absent key gives the entry's default; the overload by key answers
    // false.
    return value(entry).toString() == kTrue;
}

bool SettingsFile::setFlag(const SettingEntry& entry, bool set)
{
    return store(entry, set ? kTrue : kFalse);
}
