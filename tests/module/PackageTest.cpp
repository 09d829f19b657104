// The Debian package as a user gets it: built with cpack, its control fields and files, then
// unpacked into a scratch root made read-only, where the programs find the module and its
// data from the installed layout, export the sample CV with their working folders under the
// user's data folder, and leave the installation exactly as it was.
#include "export/XsdValidation.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Saida {
    int codigo = -1;
    QString out, err;
};

Saida roda(const QString& programa, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
           int ms = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programa, args);
    Saida s;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
        s.err = "tempo esgotado";
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err += QString::fromUtf8(p.readAllStandardError());
    return s;
}

// Every entry of a tree with its size, permissions and content hash.
QString retrato(const QString& raiz)
{
    QStringList l;
    QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo& f = it.fileInfo();
        QString linha = f.filePath() + QLatin1Char(' ') + QString::number(int(f.permissions()));
        if (f.isFile() && !f.isSymLink())
            linha += QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(testsupport::readFile(f.filePath()),
                                                                                     QCryptographicHash::Sha1).toHex());
        l << linha;
    }
    l.sort();
    return l.join(QLatin1Char('\n'));
}

void permissoes(const QString& raiz, bool escrita)
{
    const Saida s = roda("chmod", {"-R", escrita ? "u+w" : "a-w", raiz});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
}

} // namespace

TEST(Package, InstallsTheHostToolsModuleAndSampleAndRunsFromAReadOnlyInstallation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Saida cpack = roda(QStringLiteral(DEX_CPACK), {"-G", "DEB", "--config", QStringLiteral(DEX_CPACK_CONFIG), "-B", dir.filePath("pacote")},
                             QProcessEnvironment::systemEnvironment(), 180000);
    ASSERT_EQ(cpack.codigo, 0) << cpack.out.toStdString() << cpack.err.toStdString();
    const QStringList debs = QDir(dir.filePath("pacote")).entryList({"proquorel_*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << cpack.out.toStdString();
    const QString deb = dir.filePath("pacote/" + debs.first());

    // The Debian dependencies: the shared libraries found by dpkg-shlibdeps and the plugins.
    const Saida campos = roda("dpkg-deb", {"-f", deb, "Package", "Depends", "Architecture"});
    ASSERT_EQ(campos.codigo, 0) << campos.err.toStdString();
    for (const char* dep : {"libqt6core6", "libqt6widgets6", "libqt6gui6", "libqt6printsupport6", "libsqlite3-0", "libxml2",
                            "libcurl4", "libarchive13", "libc6", "qt6-qpa-plugins"})
        EXPECT_TRUE(campos.out.contains(QLatin1String(dep))) << dep << '\n' << campos.out.toStdString();

    // The files in the usual places.
    const Saida lista = roda("dpkg-deb", {"-c", deb});
    ASSERT_EQ(lista.codigo, 0) << lista.err.toStdString();
    for (const QString f : {"./usr/bin/vitrum-host", "./usr/bin/quorel-export", "./usr/bin/cds-tool", "./usr/bin/cv-synth",
                            "./usr/lib/proquorel/Modulos/ProQuorelProfessor/libProQuorelProfessor.so",
                            "./usr/lib/proquorel/Modulos/ProQuorelProfessor/Bibliotecas/libVitrumExpNorvaViewer.so",
                            "./usr/share/proquorel/Modulos/ProQuorelProfessor/Tabelas/Fl_MensagensErros.cds",
                            "./usr/share/proquorel/Modulos/ProQuorelProfessor/Tabelas/Originais/Fl_MensagensErros.cds",
                            "./usr/share/proquorel/Modulos/ProQuorelProfessor/Imagens/LogoAberturaDex.bmp",
                            "./usr/share/proquorel/Modulos/ProQuorelProfessor/Help/proquorelprofessor.html",
                            "./usr/share/proquorel/Modulos/ProQuorelProfessor/Configuracoes/Dicas.cfg",
                            "./usr/share/proquorel/Curriculos/exemplo.db"})
        EXPECT_TRUE(lista.out.contains(f + '\n')) << f.toStdString();
    EXPECT_TRUE(lista.out.contains(QString::fromUtf8("Tabelas/MaríliaPRATES_31004016002P7_2003.b1")));
    // Nothing a run of the build tree leaves behind.
    for (const char* f : {".trava", ".log", "ProQuorelProfessor.cfg", ".anterior-", "Tabelas/M\xc3\xa1rilia" "PRATES_31004016002P7_2003/"})
        EXPECT_FALSE(lista.out.contains(QString::fromUtf8(f))) << f;

    // Unpacked into a scratch root nobody may write into.
    const QString raiz = dir.filePath("raiz");
    const Saida x = roda("dpkg", {"-x", deb, raiz});
    ASSERT_EQ(x.codigo, 0) << x.err.toStdString();
    permissoes(raiz, false);
    const QString antes = retrato(raiz);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("casa"));
    env.insert("XDG_DATA_HOME", dir.filePath("dados"));
    env.insert("VITRUM_SETTINGS_DIR", dir.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");

    // The host finds the module of the installed layout.
    const Saida host = roda(raiz + "/usr/bin/vitrum-host", {"--list"}, env);
    EXPECT_EQ(host.codigo, 0) << host.err.toStdString();
    EXPECT_TRUE(host.out.contains(QString::fromUtf8("//&Arquivo//E&xportar dados//Pró-Quorel Professor 2.5"))) << host.out.toStdString();

    // The export of the sample: its answers of an earlier session come from the installation's
    // backup, seeded into the user's tables folder, so it passes the check.
    const QString xml = dir.filePath("entrega.xml");
    Saida exp = roda(raiz + "/usr/bin/quorel-export", {"--out", xml}, env);
    ASSERT_EQ(exp.codigo, 0) << exp.err.toStdString() << exp.out.toStdString();
    EXPECT_TRUE(xsd::validateDeliveryFile(xml).isEmpty());
    EXPECT_TRUE(testsupport::readFile(xml).contains("edicao_evento=\"XVIII\""));
    const QString tabelas = dir.filePath("dados/proquorel/ProQuorelProfessor/Tabelas");
    EXPECT_TRUE(exp.err.contains(QString::fromUtf8("Sessão guardada em ") + tabelas + QString::fromUtf8("/MaríliaPRATES_31004016002P7_2003.b1")))
        << exp.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("dados/proquorel/Curriculos/exemplo.db")));
    // A second run resumes from the user's backup and gives the same file; a batch works too.
    const QString xml2 = dir.filePath("entrega2.xml");
    exp = roda(raiz + "/usr/bin/quorel-export", {"--out", xml2}, env);
    ASSERT_EQ(exp.codigo, 0) << exp.err.toStdString();
    EXPECT_EQ(testsupport::readFile(xml2), testsupport::readFile(xml));
    exp = roda(raiz + "/usr/bin/quorel-export",
               {"--db", dir.filePath("dados/proquorel/Curriculos/exemplo.db"), "--out-dir", dir.filePath("lote")}, env);
    EXPECT_EQ(exp.codigo, 0) << exp.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("lote/resumo.csv")));

    EXPECT_EQ(retrato(raiz), antes) << "the installation was written into";
    permissoes(raiz, true);
}
