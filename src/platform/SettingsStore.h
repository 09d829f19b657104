#pragma once
// The machine-wide registry of the original, kept as one JSON file under a root folder.
// Root: $VITRUM_SETTINGS_DIR, else $XDG_CONFIG_HOME/vitrum, else ~/.config/vitrum.
// Keys are paths like "\SOFTWARE\Vitrum\ProQuorelProfessor\Configuracoes"; keys and value
// names compare without regard to letter case, as the registry does.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QJsonObject>
#include <QDateTime>
#include <optional>

namespace plat {

class SettingsStore {
public:
    explicit SettingsStore(QString filePath);

    // The store of the machine-wide root; re-created when the root folder changes (tests).
    static SettingsStore& machine();
    static QString rootFolder();

    bool keyExists(const QString& key) const;
    // The stored value (bool, qint64, double or QString), or nothing when key or value is missing.
    std::optional<QVariant> value(const QString& key, const QString& name) const;
    QStringList valueNames(const QString& key) const;

    // Creates the key when missing. Raises plat::Exception when the file cannot be written.
    void setValue(const QString& key, const QString& name, const QVariant& value);
    void createKey(const QString& key);
    bool deleteValue(const QString& key, const QString& name);

    const QString& filePath() const { return m_path; }
    // Why the last read of the file gave no settings (unreadable, damaged); empty when the
    // file was read or is missing.
    QString problem() const
    {
        refresh();
        return m_problem;
    }

private:
    void refresh() const;           // re-reads the file when it changed on disk
    void save(const QJsonObject& keys);
    QString findKey(const QJsonObject& keys, const QString& key) const;

    QString m_path;
    mutable QJsonObject m_keys;
    mutable QDateTime m_stamp;
    mutable qint64 m_size = -1;
    mutable bool m_corrupt = false;
    mutable QString m_problem;
};

} // namespace plat
