/*
 * Keeps a tree of keys, each holding named typed values, in one JSON file, and caches the parsed
 * keys in memory. Every read first calls refresh, which re-parses the file only when its
 * modification time or size differs from the cached ones. Every write takes a lock file, forces a
 * re-read, edits a copy of the keys and saves the whole document through atomicWriteFile. Keys and
 * value names are matched exactly first, then ignoring case, and a stored entry keeps its first
 * spelling. A file that refresh flags as damaged is renamed aside by the next setValue rather than
 * overwritten.
 */
#include "platform/SettingsStore.h"
#include "platform/Exceptions.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

namespace plat {

// Written as the "format" member on save and required on read; a JSON object without exactly this
// marker is treated as damaged.
static const char* kFormat = "vitrum-settings";
// Far more than any installation writes; a bigger file is not ours.
static constexpr qint64 kMaxSettingsBytes = 16 << 20;

// The settings-directory variable wins when set and non-empty; otherwise the config base
// (XDG_CONFIG_HOME, or ~/.config when that is empty) gets a fixed subfolder. The environment is
// read on every call.
QString SettingsStore::rootFolder()
{
    QString root = qEnvironmentVariable("VITRUM_SETTINGS_DIR");
    if (root.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QLatin1String("/.config");
        root = base + QLatin1String("/vitrum");
    }
    return root;
}

SettingsStore& SettingsStore::machine()
{
    // One store per process; each call compares its path with the current root and replaces the
    // store when they differ, which destroys the previous one.
    static std::unique_ptr<SettingsStore> store;
    const QString path = rootFolder() + QLatin1String("/HKEY_LOCAL_MACHINE.json");
    if (!store || store->filePath() != path)
        store = std::make_unique<SettingsStore>(path);
    return *store;
}

SettingsStore::SettingsStore(QString filePath) : m_path(std::move(filePath)) {}

void SettingsStore::refresh() const
{
    QFileInfo info(m_path);
    // A missing file gives an empty, healthy store; stamp and size are reset so a file created
    // later is read.
    if (!info.exists()) {
        m_keys = {};
        m_stamp = {};
        m_size = -1;
        m_corrupt = false;
        m_problem.clear();
        return;
    }
    // Same time and size as the last read: the cached keys and any problem text stay. Writers
    // clear m_stamp to force a re-read.
    if (info.lastModified() == m_stamp && info.size() == m_size)
        return;
    // Stamp and size are recorded before reading, so a file that fails to read is not retried
    // until it changes on disk.
    m_stamp = info.lastModified();
    m_size = info.size();
    m_keys = {};
    m_corrupt = false;
    // Only a regular file of a sensible size: a FIFO in its place would hang the run, a link
    // to a device would be read without end.
    QByteArray bytes;
    try {
        bytes = readWholeFile(m_path, kMaxSettingsBytes);
    } catch (const Exception& e) {
        // Unreadable is damaged for the writer: it is set aside, never written through.
        m_corrupt = !info.isFile() || info.size() > kMaxSettingsBytes;
        // Only a path that is not a regular file or is over the 16 MiB limit (16 << 20 bytes) is
        // marked damaged; other read failures only set the problem text, which also goes to
        // stderr.
        m_problem = QStringLiteral("Configurações ilegíveis (%1); usando valores padrão.").arg(e.message());
        std::fprintf(stderr, "%s\n", m_problem.toUtf8().constData());
        return;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // Bad JSON, a non-object root or a wrong format marker all mark the file damaged.
    if (err.error != QJsonParseError::NoError || !doc.isObject()
        || doc.object().value(QLatin1String("format")).toString() != QLatin1String(kFormat)) {
        m_corrupt = true;
        m_problem = QStringLiteral("Arquivo de configurações danificado: %1; usando valores padrão.").arg(m_path);
        std::fprintf(stderr, "%s\n", m_problem.toUtf8().constData());
        return;
    }
    // A missing or non-object "keys" member gives an empty key set, not an error.
    m_keys = doc.object().value(QLatin1String("keys")).toObject();
    m_problem.clear();
}

// Exact match first, then the first key equal ignoring case in the object's iteration order; an
// empty result means not found.
QString SettingsStore::findKey(const QJsonObject& keys, const QString& key) const
{
    if (keys.contains(key))
        return key;
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

bool SettingsStore::keyExists(const QString& key) const
{
    refresh();
    return !findKey(m_keys, key).isEmpty();
}

static QString findName(const QJsonObject& values, const QString& name)
{
    if (values.contains(name))
        return name;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

std::optional<QVariant> SettingsStore::value(const QString& key, const QString& name) const
{
    refresh();
    const QString k = findKey(m_keys, key);
    if (k.isEmpty())
        return std::nullopt;
    const QJsonObject values = m_keys.value(k).toObject();
    const QString n = findName(values, name);
    if (n.isEmpty())
        return std::nullopt;
    const QJsonObject v = values.value(n).toObject();
    // Each value is an object {"t": type, "v": value}; an unknown or missing type reads as text,
    // so a missing "v" gives an empty string.
    const QString type = v.value(QLatin1String("t")).toString();
    const QJsonValue raw = v.value(QLatin1String("v"));
    if (type == QLatin1String("bool")) return QVariant(raw.toBool());
    if (type == QLatin1String("int")) return QVariant(qint64(raw.toDouble()));
    if (type == QLatin1String("float")) return QVariant(raw.toDouble());
    return QVariant(raw.toString());
}

QStringList SettingsStore::valueNames(const QString& key) const
{
    refresh();
    const QString k = findKey(m_keys, key);
    return k.isEmpty() ? QStringList() : m_keys.value(k).toObject().keys();
}

void SettingsStore::save(const QJsonObject& keys)
{
    QJsonObject root;
    root.insert(QLatin1String("format"), QLatin1String(kFormat));
    root.insert(QLatin1String("version"), 1);
    root.insert(QLatin1String("keys"), keys);
    atomicWriteFile(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented));
    // Caching the written keys with the new stamp and size keeps the next refresh from re-parsing
    // this write.
    m_keys = keys;
    QFileInfo info(m_path);
    m_stamp = info.lastModified();
    m_size = info.size();
    m_corrupt = false;
}

namespace {
// Serialises writers of several processes sharing one root.
struct WriteLock {
    // The lock file sits beside the settings file; the folder is created first so the lock can be
    // made on the very first write.
    explicit WriteLock(const QString& path) : lock(path + QLatin1String(".lock")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A lock older than 10 s counts as stale and may be taken over; tryLock waits up to 5 s
        // and `locked` records whether it succeeded.
        lock.setStaleLockTime(10000);
        locked = lock.tryLock(5000);
    }
    QLockFile lock;
    bool locked = false;
};
} // namespace

static QJsonObject typedValue(const QVariant& value)
{
    QJsonObject v;
    // Bool, every integer width, and float or double get their own tag; anything else, an invalid
    // variant included, is stored as its string form.
    switch (value.typeId()) {
    case QMetaType::Bool:
        v.insert(QLatin1String("t"), QLatin1String("bool"));
        v.insert(QLatin1String("v"), value.toBool());
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        v.insert(QLatin1String("t"), QLatin1String("int"));
        v.insert(QLatin1String("v"), double(value.toLongLong()));
        break;
    case QMetaType::Double: case QMetaType::Float:
        v.insert(QLatin1String("t"), QLatin1String("float"));
        v.insert(QLatin1String("v"), value.toDouble());
        break;
    default:
        v.insert(QLatin1String("t"), QLatin1String("text"));
        v.insert(QLatin1String("v"), value.toString());
    }
    return v;
}

void SettingsStore::setValue(const QString& key, const QString& name, const QVariant& value)
{
    // The lock lives until setValue returns, covering the re-read, the edit and the save.
    WriteLock lock(m_path);
    // Every writer holds the lock: what an interrupted one left behind is nobody's now.
    if (lock.locked) removeStaleTemporaries(QFileInfo(m_path).absolutePath(), QFileInfo(m_path).fileName());
    // Clearing the stamp makes refresh re-read the file under the lock, so values another process
    // saved since the last read are kept rather than overwritten from a stale cache.
    m_stamp = {};
    refresh();
    if (m_corrupt) {
        // Keep the damaged file for inspection instead of overwriting it.
        const QString aside = m_path + QLatin1String(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        // After the rename, writing starts from empty keys.
        QFile::rename(m_path, aside);
        m_keys = {};
    }
    QJsonObject keys = m_keys;
    QString k = findKey(keys, key);
    if (k.isEmpty())
        k = key;
    QJsonObject values = keys.value(k).toObject();
    // A null name only makes sure the key exists (createKey relies on this); an empty but non-null
    // name is stored as a value.
    if (!name.isNull()) {
        QString n = findName(values, name);
        if (n.isEmpty())
            n = name;
        values.insert(n, typedValue(value));
    }
    keys.insert(k, values);
    save(keys);
}

void SettingsStore::createKey(const QString& key)
{
    if (keyExists(key))
        return;
    setValue(key, QString(), QVariant());
}

bool SettingsStore::deleteValue(const QString& key, const QString& name)
{
    // Same lock and forced re-read as setValue; a missing key or name returns false and writes
    // nothing.
    WriteLock lock(m_path);
    m_stamp = {};
    refresh();
    QJsonObject keys = m_keys;
    const QString k = findKey(keys, key);
    if (k.isEmpty())
        return false;
    QJsonObject values = keys.value(k).toObject();
    const QString n = findName(values, name);
    if (n.isEmpty())
        return false;
    // Removing the last value leaves the key present as an empty object.
    values.remove(n);
    keys.insert(k, values);
    save(keys);
    return true;
}

} // namespace plat
