// Every input a fuzz target ever crashed, hung or leaked on (tests/fuzz/regressions/<target>/)
// fed again through the target's own entry point: each must now be read or refused cleanly.
// Run under the sanitizer build, a memory fault in any of them fails the suite.
#include "FuzzEntries.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Entrada = std::function<void(const std::uint8_t*, std::size_t)>;

struct Alvo {
    const char* pasta;
    Entrada entrada;
};

const Alvo kAlvos[] = {
    {"tablefile", fuzz::TabelaArquivo},
    {"archive", fuzz::ArquivoCompactado},
    {"settings", fuzz::ArquivoConfiguracoes},
};

QFileInfoList casos(const char* alvo)
{
    const QString pasta = testsupport::sourceDir() + QStringLiteral("/tests/fuzz/regressions/") + QLatin1String(alvo);
    return QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(FuzzRegressions, EveryKeptInputIsReadOrRefusedCleanly)
{
    int total = 0;
    for (const Alvo& a : kAlvos) {
        for (const QFileInfo& caso : casos(a.pasta)) {
            if (caso.fileName() == QLatin1String("README")) continue;
            SCOPED_TRACE(caso.filePath().toStdString());
            const QByteArray bytes = testsupport::readFile(caso.filePath());
            a.entrada(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
            ++total;
        }
    }
    // The folders hold the kept inputs; an empty set would mean the fixtures went missing.
    EXPECT_GT(total, 0);
}
