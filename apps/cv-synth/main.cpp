// cv-synth [-n productions] [-s seed] [-a co-authors] [-y year] [-p professor] [-t tables] [output.db]
// Writes the sample CV grown by synthetic productions of the sample professor (or of a
// synthetic professor of its own, for batches of many CVs). With -t, also the professor's
// session backup holding the proceedings editions the check asks for, so that the whole
// export of the CV runs to the delivery file when the backup is in the module's tables folder.
#include "cv-synth/SyntheticCv.h"
#include "platform/Exceptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Fills synthcv::Options from the command line, checks them, then calls createSyntheticCv and
// prints its summary. The exit code is 0 on success, 2 for invalid parameters and 1 when
// generation throws.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cv-synth"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gera um banco de currículo sintético para medições de desempenho."));
    parser.addHelpOption();
    // Each default repeats the matching Options default, so leaving out a flag behaves like the
    // library default (seed 20030 matches 20030u).
    QCommandLineOption productions({QStringLiteral("n"), QStringLiteral("producoes")},
                                   QStringLiteral("Número de produções acrescentadas (padrão 10000)."),
                                   QStringLiteral("n"), QStringLiteral("10000"));
    QCommandLineOption coauthors({QStringLiteral("a"), QStringLiteral("coautores")},
                                 QStringLiteral("Média de coautores por produção (padrão 4)."),
                                 QStringLiteral("n"), QStringLiteral("4"));
    QCommandLineOption seed({QStringLiteral("s"), QStringLiteral("semente")},
                            QStringLiteral("Semente do gerador (padrão 20030)."), QStringLiteral("n"),
                            QStringLiteral("20030"));
    QCommandLineOption year({QStringLiteral("y"), QStringLiteral("ano")},
                            QStringLiteral("Ano-base das produções (padrão 2003)."), QStringLiteral("ano"),
                            QStringLiteral("2003"));
    QCommandLineOption professor({QStringLiteral("p"), QStringLiteral("professor")},
                                 QStringLiteral("Número de um professor sintético (identificador e nome próprios, para lotes de "
                                                "vários currículos); 0 é o professor do exemplo (padrão)."),
                                 QStringLiteral("n"), QStringLiteral("0"));
    // This option has no default, so tablesFolder stays empty and no session backup is written
    // unless -t is given.
    QCommandLineOption tabelas({QStringLiteral("t"), QStringLiteral("tabelas")},
                               QStringLiteral("Grava também nessa pasta de tabelas do módulo a cópia da sessão do professor "
                                              "(nome da pasta da sessão + \".b1\") com a edição e o título dos anais de cada "
                                              "trabalho em anais, como o assistente as guardaria; a sessão seguinte a recupera "
                                              "e a verificação de erros passa."),
                               QStringLiteral("pasta"));
    parser.addOptions({productions, coauthors, seed, year, professor, tabelas});
    parser.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("Banco a gravar (padrão cv_sintetico.db)."));
    // process() handles --help and rejects unknown options itself, exiting before the checks
    // below.
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    // Each conversion reports failure through its flag, so "-n abc" leaves okN false and the run
    // is rejected.
    bool okN = false, okA = false, okS = false, okP = false;
    synthcv::Options options;
    options.productions = parser.value(productions).toInt(&okN);
    options.coauthorsPerProduction = parser.value(coauthors).toInt(&okA);
    options.seed = parser.value(seed).toUInt(&okS);
    options.year = parser.value(year);
    options.professor = parser.value(professor).toInt(&okP);
    // Only the year's length is checked, so any four characters pass. Counts may not be negative,
    // and the professor number must lie in 0..9999, the range the header's professor ids are built
    // for.
    if (!okN || !okA || !okS || !okP || options.productions < 0 || options.coauthorsPerProduction < 0
        || options.year.size() != 4 || options.professor < 0 || options.professor > 9999) {
        err << "Parâmetros inválidos.\n";
        return 2;
    }
    if (parser.isSet(tabelas)) {
        // The folder is made absolute before the emptiness test, and an explicit empty value such
        // as -t '' still ends with code 2.
        options.tablesFolder = QDir::current().absoluteFilePath(parser.value(tabelas));
        if (parser.value(tabelas).isEmpty()) {
            err << "Parâmetros inválidos.\n";
            return 2;
        }
    }
    const QStringList args = parser.positionalArguments();
    // A relative name, or the default cv_sintetico.db, becomes absolute against the current
    // directory, so the printed path is the file actually written.
    const QString path = QDir::current().absoluteFilePath(args.isEmpty() ? QStringLiteral("cv_sintetico.db") : args.first());
    try {
        const synthcv::Summary s = synthcv::createSyntheticCv(path, options);
        out << path << ": " << s.productions << " produções, " << s.coauthors << " coautores, "
            << s.authorships << " autorias, " << s.keywords << " palavras-chave, " << s.projects
            << " projetos em " << s.elapsedMs << " ms\n";
        // sessionBackup is set only when a tables folder was given, so this line appears only with
        // -t.
        if (!s.sessionBackup.isEmpty())
            out << s.sessionBackup << ": " << s.editions << " edições de anais\n";
    } catch (const std::exception& e) {
        // Any std::exception, including the JetSqlError the library raises, ends the run with code
        // 1 and its text on stderr.
        err << plat::exceptionText(e) << '\n';
        return 1;
    }
    return 0;
}
