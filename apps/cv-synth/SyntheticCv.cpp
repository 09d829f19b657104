/*
 * Builds a sample CV database in SQLite from two bundled SQL scripts, then grows it with generated
 * productions, co-authors, keywords, projects, trainings and activity functions. Every random
 * choice comes from one std::mt19937 seeded with options.seed, so the order of the draws decides
 * the data. New rows continue each table's sequence from its current maximum for the sample CV id,
 * and the productions step inserts everything inside one transaction through reusable prepared
 * INSERTs. createSyntheticCv runs the steps in order on a ".tmp" file: sample, productions,
 * optional renaming of the professor, optional session backup. Only when all of them succeed and
 * the file closes is it renamed over the target; any failure deletes the temporary file.
 */
#include "cv-synth/SyntheticCv.h"

#include "components/utkvCompress.h"
#include "cvdb/JetSql.h"
#include "environment/uDexGlobal.h"
#include "platform/ClientDataSet.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace synthcv {

namespace {

using jetsql::JetSqlError;

// The ":/" paths passed in are Qt resources, so failing to open one means the script was not built
// into the library, which is what the error says. The bytes are decoded as UTF-8.
QString resourceText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw JetSqlError(QStringLiteral("Script %1 não incluído na biblioteca").arg(path));
    return QString::fromUtf8(f.readAll());
}

// sqlite3_exec runs every statement in the string in turn, so a whole script file goes through one
// call. The message sqlite allocated is preferred and then freed; sqlite3_errmsg covers the case
// where none was set.
void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw JetSqlError(message);
    }
}

// Returns the first column of the first row, or an invalid QVariant when there is no row. Callers
// turn NULL into 0 with toLongLong.
QVariant scalar(sqlite3* db, const QString& sql)
{
    jetsql::Statement st(db, sql);
    return st.step() ? st.value(0) : QVariant();
}

// A prepared INSERT bound by position, reused for every row.
class Insert {
public:
    // The -1 length tells sqlite the SQL ends at its NUL. A failed prepare throws, so a
    // constructed Insert always holds a usable statement.
    Insert(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw JetSqlError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // Copying is deleted because each copy's destructor would finalize the same statement.
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Values are bound to ?1, ?2, … in list order, so each list must follow the column order of
    // its INSERT. The statement is reset on success and on failure, so it can run again. m_rows
    // counts only steps that reached SQLITE_DONE, and those counts feed the Summary.
    void run(std::initializer_list<QVariant> values)
    {
        int i = 1;
        for (const QVariant& v : values) bind(i++, v);
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_stmt);
            throw JetSqlError(message);
        }
        sqlite3_reset(m_stmt);
        ++m_rows;
    }
    int rows() const { return m_rows; }

private:
    // A default QVariant() is null and becomes SQL NULL. Int and LongLong values, such as
    // randomInt results and qint64 sequence numbers, are bound as integers. Everything else,
    // including numeric text such as the year, is bound as UTF-8 text. SQLITE_TRANSIENT makes
    // sqlite copy the bytes, because t is destroyed when bind returns.
    void bind(int i, const QVariant& v)
    {
        if (v.isNull()) {
            sqlite3_bind_null(m_stmt, i);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(m_stmt, i, v.toLongLong());
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rows = 0;
};

// Holds 40 first names, 20 middle names and 40 surnames. The co-author pool combines them by index
// rather than by random draws.
const char* const kPrenomes[] = {
    "Ana", "Álvaro", "Beatriz", "Caio", "Cecília", "Davi", "Débora", "Élcio", "Fábio", "Flávia",
    "Gustavo", "Heloísa", "Ígor", "Iracema", "Joaquim", "Júlia", "Luís", "Lúcia", "Márcio", "Mônica",
    "Natália", "Otávio", "Patrícia", "Raimundo", "Rúbia", "Sérgio", "Sônia", "Tânia", "Ulisses", "Vânia",
    "Wagner", "Yara", "Zélia", "André", "Bárbara", "Cláudio", "Denise", "Estêvão", "Glória", "Hélio"};
const char* const kMeios[] = {
    "Maria", "José", "Aparecida", "Luiz", "Helena", "Antônio", "Regina", "Carlos", "Cristina", "Paulo",
    "Teresa", "Eduardo", "Lúcia", "Henrique", "Fátima", "Augusto", "Conceição", "Roberto", "Inês", "Tomás"};
const char* const kSobrenomes[] = {
    "Almeida", "Araújo", "Barbosa", "Brandão", "Cardoso", "Castro", "D'Ávila", "D'Oliveira", "Dias", "Falcão",
    "Ferraz", "Figueiredo", "Gonçalves", "Guimarães", "Lacerda", "Leão", "Macedo", "Magalhães", "Mendonça", "Moraes",
    "Nóbrega", "Pacheco", "Peçanha", "Queiroz", "Ribeiro", "Sant'Anna", "Sant'Ana", "Simões", "Teixeira", "Valadão",
    "Vasconcelos", "Xavier", "Zanetti", "Bittencourt", "Conceição", "Damásio", "Estrela", "Fontes", "Galvão", "Hübner"};
const char* const kInicios[] = {
    "Estudo de", "Análise de", "Uma abordagem para", "Avaliação de", "Modelagem de", "Otimização de",
    "Fundamentos de", "Experiências com", "Um arcabouço para", "Revisão sobre"};
const char* const kTemas[] = {
    "índices espaciais", "consultas contínuas", "dados móveis", "redes de sensores", "mineração de dados",
    "música coral", "educação a distância", "sistemas de informação geográfica", "replicação de dados",
    "visualização de informação", "bibliotecas digitais", "computação ubíqua", "recuperação de informação",
    "agricultura de precisão", "saúde pública", "patrimônio histórico"};
const char* const kContextos[] = {
    "em dispositivos móveis", "no semiárido", "para escolas públicas", "na agricultura familiar",
    "em regiões d'Oeste", "para pequenos municípios", "em ambientes colaborativos", "no Vale das Anhumas",
    "com conectividade intermitente", "em larga escala"};

// Draws uniformly over all N entries and uses one value from rng. Adding or reordering calls
// therefore changes every later draw.
template <size_t N>
QString pick(const char* const (&list)[N], std::mt19937& rng)
{
    return QString::fromUtf8(list[std::uniform_int_distribution<size_t>(0, N - 1)(rng)]);
}

// One leaf of the production kind catalogue. group is the first character of GRP_PRODUCAO and
// selects the slot in kinds.
struct Kind {
    QString code;
    QChar group;
    QString subGroup;
};

// Both bounds are inclusive. For example, randomInt(rng, -1, 1) yields -1, 0 or 1.
int randomInt(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

} // namespace

QString schemaSql() { return resourceText(QStringLiteral(":/dexcv/schema.sql")); }
QString sampleSql() { return resourceText(QStringLiteral(":/dexcv/sample_cv.sql")); }

// The schema script must run first, because the sample script inserts into the tables it creates.
void createSample(sqlite3* db)
{
    exec(db, schemaSql());
    exec(db, sampleSql());
}

// Reads the kind catalogue, the knowledge areas and each table's next sequence number before
// writing. All inserts go inside one transaction, so an error leaves the database as it was.
Summary addSyntheticProductions(sqlite3* db, const Options& options)
{
    QElapsedTimer timer;
    timer.start();
    Summary summary;
    // Zero is allowed: with no productions the pools, keywords, projects, trainings and functions
    // are all empty.
    if (options.productions < 0 || options.coauthorsPerProduction < 0)
        throw JetSqlError(QStringLiteral("Quantidades negativas não fazem sentido"));

    // Every row gets the sample CV's id. renameProfessor can later move them all to another id.
    const QString id = QString::fromLatin1(kSampleCvId);
    const QString year = options.year;
    std::mt19937 rng(options.seed);

    // Kinds to draw from, by group: the leaves of the kind catalogue.
    std::vector<Kind> kinds[6];
    {
        // A leaf is a three-character code, or a two-character code in groups 4 and 5. Rows whose
        // group is not a digit from 1 to 5 are dropped, and slot 0 stays empty.
        jetsql::Statement st(db, QStringLiteral(
            "SELECT COD_TIPO_PRODUCAO, GRP_PRODUCAO, SUB_GRUPO_PRODUCAO FROM EN_TIPO_PRODUCAO "
            "WHERE length(COD_TIPO_PRODUCAO) = 3 OR (GRP_PRODUCAO IN ('4','5') AND length(COD_TIPO_PRODUCAO) = 2) "
            "ORDER BY COD_TIPO_PRODUCAO"));
        while (st.step()) {
            Kind k{st.value(0).toString(), st.value(1).toString().at(0), st.value(2).toString()};
            const int g = k.group.digitValue();
            if (g >= 1 && g <= 5) kinds[g].push_back(k);
        }
    }
    // groupDist can yield any group from 1 to 5, and an empty group would give
    // uniform_int_distribution(0, size − 1) an invalid range. Each of the five groups must
    // therefore have at least one kind.
    for (int g = 1; g <= 5; ++g)
        if (kinds[g].empty()) throw JetSqlError(QStringLiteral("Catálogo de tipos de produção incompleto"));

    // Holds every knowledge area code except those of the one grand area filtered out and those
    // without COD_AREA. An empty list only skips the area rows.
    QStringList areas;
    {
        jetsql::Statement st(db, QStringLiteral(
            "SELECT COD_AREA_CONHEC FROM EN_AREA_CONHEC WHERE COD_GRANDE_AREA <> '90000005' AND COD_AREA IS NOT NULL"));
        while (st.step()) areas << st.value(0).toString();
    }

    // Returns one past the current maximum. When no row matches, max() is NULL, which converts to
    // 0, so numbering starts at 1.
    auto next = [&](const QString& sql) { return scalar(db, sql).toLongLong() + 1; };
    const qint64 firstProducao = next(QStringLiteral("SELECT max(SEQ_PRODUCAO) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '%1'").arg(id));
    const qint64 firstCoautor = next(QStringLiteral("SELECT max(SEQ_COAUTOR) FROM EN_COAUTOR WHERE NRO_ID_TARQ = '%1'").arg(id));
    const qint64 firstPalavra = next(QStringLiteral("SELECT max(SEQ_PLV_CHAVE) FROM EN_PLV_CHAVE WHERE NRO_ID_TARQ = '%1'").arg(id));
    const qint64 firstProjeto = next(QStringLiteral("SELECT max(SEQ_PROJETO) FROM EN_PROJETO_PPG WHERE NRO_ID_TARQ = '%1' AND SEQ_ATIVIDADE = %2 AND SEQ_FUNCAO_ATIV = %3")
                                         .arg(id).arg(kSampleSeqAtividade).arg(kSampleSeqFuncaoAtiv));
    // SEQ_TREINAMENTO is stored as text (see the QString::number at the training insert). Without
    // the cast, max would compare text, where "9" is greater than "10".
    const qint64 firstTreinamento = next(QStringLiteral("SELECT max(CAST(SEQ_TREINAMENTO AS INTEGER)) FROM EN_TREINAMENTO WHERE NRO_ID_TARQ = '%1'").arg(id));
    const qint64 firstFuncao = next(QStringLiteral("SELECT max(SEQ_FUNCAO_ATIV) FROM RE_FUNCAO_ATIVIDADE WHERE NRO_ID_TARQ = '%1' AND SEQ_ATIVIDADE = %2")
                                        .arg(id).arg(kSampleSeqAtividade));
    // Keeps the last new sequence number, firstProducao + productions − 1, within 32767, the
    // largest signed 16-bit value. The Smallint SEQ_PRODUCAO of the session table holds the same
    // range. For example, with firstProducao 13, 32755 productions end at 32767 and pass, while
    // 32756 fail.
    if (firstProducao + options.productions > 32767)
        throw JetSqlError(QStringLiteral("No máximo %1 produções cabem no número de produção").arg(32767 - firstProducao));

    // The Insert objects live inside the try block. If anything throws, unwinding finalizes them
    // before the catch issues ROLLBACK.
    exec(db, QStringLiteral("BEGIN"));
    try {
        Insert producao(db,
            "INSERT INTO EN_PRODUCAO_CIENTIF_TECNOL (NRO_ID_TARQ, SEQ_PRODUCAO, COD_TIPO_PRODUCAO, COD_SUBTIPO_PRODUCAO, "
            "TXT_TITULO_PRODUCAO, ANO_PRODUCAO, SGL_PAIS, COD_IDIOMA, TPO_MEIO, URL_PRODUCAO, TXT_OBSERVACAO, "
            "TXT_TPO_COMPLEMENTAR, SEQ_ORDEM_AUTORIA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Insert coautor(db, "INSERT INTO EN_COAUTOR (NRO_ID_TARQ, SEQ_COAUTOR, NME_COAUTOR, NME_CITACAO_BIBLIOGRAFICA) VALUES (?,?,?,?)");
        Insert autoria(db, "INSERT INTO RE_COAUTOR_PRODUCAO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, SEQ_COAUTOR, SEQ_ORDEM_AUTORIA) VALUES (?,?,?,?)");
        Insert artigo(db,
            "INSERT INTO EN_ARTIGO_TRABALHO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, TXT_TITULO_PERIODICO_PUBLIC, TXT_EDITORA, "
            "TXT_CIDADE_EDITORA, NRO_VOLUME, NRO_FASCICULO, NRO_PAGINA_INICIAL, NRO_PAGINA_FINAL, TXT_ISSN_ISBN, "
            "TXT_TITULO_EVENTO, ANO_REALIZACAO_EVENTO, TXT_CIDADE_EVENTO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Insert livro(db,
            "INSERT INTO EN_LIVRO_CAPITULO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, TXT_TITULO_LIVRO_CAP, TXT_ORGANIZADORES, "
            "NRO_EDICAO_LIVRO, TXT_EDITORA, TXT_CIDADE_EDITORA, NRO_PAGINAS_LIVRO, NRO_PAGINA_INICIAL_CAP, "
            "NRO_PAGINA_FINAL_CAP, TXT_ISBN) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        Insert produto(db,
            "INSERT INTO EN_PRODUTO_PROCESSO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, TXT_FINALIDADE, NRO_DURACAO, NRO_PAGINAS, "
            "TPO_DISPONIBILIDADE, NME_INST_PROMOTORA_FINANC, TXT_CIDADE, STA_REGISTRO) VALUES (?,?,?,?,?,?,?,?,?)");
        Insert artistica(db,
            "INSERT INTO EN_ARTISTICA_DEMAIS (NRO_ID_TARQ, SEQ_PRODUCAO, TPO_EVENTO, STA_OBRA_INEDITA, NRO_DURACAO, "
            "NME_INST_PROMOTORA, TXT_LOCAL_EVENTO, TXT_CIDADE) VALUES (?,?,?,?,?,?,?,?)");
        Insert tese(db,
            "INSERT INTO EN_TESE_ORIENTADA_RH (NRO_ID_TARQ, SEQ_PRODUCAO, NME_AUTOR, TPO_ORIENTACAO, COD_CURSO, "
            "COD_INST_TESE) VALUES (?,?,?,?,?,?)");
        Insert palavra(db, "INSERT INTO EN_PLV_CHAVE (NRO_ID_TARQ, SEQ_PLV_CHAVE, NME_PLV_CHAVE) VALUES (?,?,?)");
        Insert palavraProducao(db, "INSERT INTO RE_PLV_CHAVE_PRODUCAO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, SEQ_PLV_CHAVE, SEQ_IMPORTANCIA) VALUES (?,?,?,?)");
        Insert areaProducao(db, "INSERT INTO RE_AREA_PRODUCAO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, SEQ_AREA_PRODUCAO, COD_AREA_CONHEC) VALUES (?,?,?,?)");
        Insert projeto(db,
            "INSERT INTO EN_PROJETO_PPG (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, ANO_INIC, ANO_FIM, "
            "TXT_NOME_PROJETO, TPO_SITUACAO, TPO_NATUREZA, NRO_GRADUACAO, NRO_ESPECIALIZACAO, NRO_MESTRADO_ACAD, "
            "NRO_MESTRADO_PROFIS, NRO_DOUTORADO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Insert equipe(db, "INSERT INTO RE_PROJETO_EQUIPE (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, SEQ_COAUTOR, STA_RESPONSAVEL) VALUES (?,?,?,?,?,?)");
        Insert vinculo(db, "INSERT INTO RE_PROJETO_PRODUCAO (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, SEQ_PRODUCAO) VALUES (?,?,?,?,?)");
        Insert financiador(db,
            "INSERT INTO EN_FINANCIADOR_PROJETO (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, SEQ_FINANCIADOR, "
            "COD_INST, TPO_NATUREZA, NUM_MESES) VALUES (?,?,?,?,?,?,?,?)");
        Insert treinamento(db,
            "INSERT INTO EN_TREINAMENTO (NRO_ID_TARQ, SEQ_TREINAMENTO, COD_AREA_CONHEC, ANO_INIC, MES_INI, ANO_FIM, MES_FIM, "
            "COD_NIVEL_FORM, SGL_INST, NME_INST, SGL_PAIS) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        Insert funcao(db,
            "INSERT INTO RE_FUNCAO_ATIVIDADE (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, COD_NATUR_ATIV, COD_INST_UNIDADE, "
            "ANO_INIC, MES_INIC, ANO_FIM, MES_FIM, TXT_COMENTARIO, STA_ATIVIDADE_ATUAL) VALUES (?,?,?,?,?,?,?,?,?,?,?)");

        // Co-authors: a pool about half the number of productions, so names recur.
        const int poolSize = options.productions == 0 ? 0 : std::max(40, options.productions / 2);
        const int prenomes = int(std::size(kPrenomes)), meios = int(std::size(kMeios)), sobrenomes = int(std::size(kSobrenomes));
        // Names come from i alone: the first name cycles fastest, the middle name changes every 40
        // entries, and the surname index is (i / 800 + i) % 40. For example, i = 41 takes entry 1
        // of each list. Names recur only beyond the list sizes.
        for (int i = 0; i < poolSize; ++i) {
            const QString first = QString::fromUtf8(kPrenomes[i % prenomes]);
            const QString middle = QString::fromUtf8(kMeios[(i / prenomes) % meios]);
            const QString last = QString::fromUtf8(kSobrenomes[(i / (prenomes * meios) + i) % sobrenomes]);
            // Gives a citation such as "SURNAME, F. M.", built from the upper-cased surname and
            // the first letter of the other two names.
            const QString citation = last.toUpper() + QStringLiteral(", ") + first.left(1).toUpper()
                                   + QStringLiteral(". ") + middle.left(1).toUpper() + u'.';
            coautor.run({id, firstCoautor + i, first + u' ' + middle + u' ' + last, citation});
        }

        // Uses at least 20 keywords, otherwise one per 25 productions, so 1000 productions give
        // 40. Appending the running number keeps keyword names distinct even when themes repeat.
        const int palavras = options.productions == 0 ? 0 : std::max(20, options.productions / 25);
        for (int i = 0; i < palavras; ++i)
            palavra.run({id, firstPalavra + i, pick(kTemas, rng) + u' ' + QString::number(i + 1)});

        // The weights are out of 100 and indexed by group, so group 0 is never drawn and group 1
        // takes about 45 percent.
        std::discrete_distribution<int> groupDist({0, 45, 30, 10, 10, 5});
        // Repeating an entry weights the uniform pick; for example, "BRA" is 4 of 8 entries, so
        // half the productions get it.
        const char* const paises[] = {"BRA", "BRA", "BRA", "BRA", "USA", "ARG", "FRA", "PRT"};
        const char* const idiomas[] = {"PT", "PT", "PT", "EN", "EN", "ES", "FR"};
        const char* const meiosDivulgacao[] = {"I", "D", "O", "V", "H", "M", "F"};

        for (int i = 0; i < options.productions; ++i) {
            const qint64 seq = firstProducao + i;
            const int g = groupDist(rng);
            const Kind& kind = kinds[g][std::uniform_int_distribution<size_t>(0, kinds[g].size() - 1)(rng)];
            const QString title = pick(kInicios, rng) + u' ' + pick(kTemas, rng) + u' ' + pick(kContextos, rng);
            // Group 4 kinds get no co-authors. The others get coauthorsPerProduction plus −1, 0 or
            // 1, never below 0; for example, 3 gives 2 to 4.
            const int authors = g == 4 ? 0 : std::max(0, options.coauthorsPerProduction + randomInt(rng, -1, 1));
            // The professor's place among the authors + 1 author positions. Group 4 stores NULL
            // instead.
            const int ordem = randomInt(rng, 1, authors + 1);
            const QString pais = QString::fromLatin1(paises[randomInt(rng, 0, int(std::size(paises)) - 1)]);
            const QString idioma = QString::fromLatin1(idiomas[randomInt(rng, 0, int(std::size(idiomas)) - 1)]);
            QVariant subtipo;
            // Only the listed kind codes get a subtype; every other kind keeps the default
            // QVariant() and stores NULL.
            if (kind.code == QLatin1String("131")) subtipo = QString::number(randomInt(rng, 1, 4));
            else if (kind.code == QLatin1String("133")) subtipo = QString::number(randomInt(rng, 5, 11));
            else if (kind.code.startsWith(QLatin1String("22"))) subtipo = QString::number(randomInt(rng, 12, 16));
            else if (kind.code.startsWith(QLatin1String("2E"))) subtipo = QString::number(randomInt(rng, 17, 19));
            else if (kind.code.startsWith(QLatin1String("2G"))) subtipo = QString::number(randomInt(rng, 24, 28));
            else if (kind.code == QLatin1String("41")) subtipo = randomInt(rng, 0, 4) == 0 ? QStringLiteral("30") : QStringLiteral("10");
            // Kinds whose code ends in 'Z', contains "Z9" or equals "2C1" get the complementary
            // type text "Outra"; the others get NULL.
            const bool complementar = kind.code.endsWith(u'Z') || kind.code.contains(QLatin1String("Z9")) || kind.code == QLatin1String("2C1");
            // The URL is set for about one draw in ten. TXT_OBSERVACAO is always NULL.
            producao.run({id, seq, kind.code, subtipo, title, year, pais, idioma,
                          QString::fromLatin1(meiosDivulgacao[randomInt(rng, 0, int(std::size(meiosDivulgacao)) - 1)]),
                          randomInt(rng, 0, 9) == 0 ? QVariant(QStringLiteral("http://producao.example.org/%1").arg(seq)) : QVariant(),
                          QVariant(), complementar ? QVariant(QStringLiteral("Outra")) : QVariant(),
                          g == 4 ? QVariant() : QVariant(ordem)});

            // Co-authors: distinct members of the pool, in author order around the professor.
            std::vector<int> chosen;
            // Redraws until the pool indices are distinct. The cap at poolSize ends the loop even
            // if authors exceeds the pool.
            while (int(chosen.size()) < authors && int(chosen.size()) < poolSize) {
                const int c = randomInt(rng, 0, poolSize - 1);
                if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
            }
            // Numbers the co-authors from 1 and skips the professor's slot. For example, with
            // ordem 2 and three co-authors, they get positions 1, 3 and 4.
            int position = 1;
            for (int c : chosen) {
                if (position == ordem) ++position;
                autoria.run({id, seq, firstCoautor + c, position++});
            }

            // Detail row of the kind's family.
            const QString sub = kind.code.left(2);
            // Codes "13x" in group 1 go to the book and chapter table. Only "132" gets a
            // collection title and organisers.
            if (g == 1 && sub == QLatin1String("13")) {
                const int first = randomInt(rng, 1, 200);
                livro.run({id, seq, kind.code == QLatin1String("132") ? QVariant(QStringLiteral("Coletânea de ") + pick(kTemas, rng)) : QVariant(),
                           kind.code == QLatin1String("132") ? QVariant(QStringLiteral("Organizadores diversos")) : QVariant(),
                           QString::number(randomInt(rng, 1, 4)), QStringLiteral("Editora Universitária do Vale"),
                           QStringLiteral("Lagoa Serena"), QString::number(randomInt(rng, 80, 400)),
                           QString::number(first), QString::number(first + randomInt(rng, 5, 30)), QVariant()});
            } else if (g == 1) {
                // Any other group 1 kind goes to the article table. The "12" prefix marks
                // proceedings, which get the event title, year and city; other codes get a journal
                // title and NULL event fields.
                const int first = randomInt(rng, 1, 300);
                const bool anais = sub == QLatin1String("12");
                artigo.run({id, seq, anais ? QStringLiteral("Anais do Simpósio de ") + pick(kTemas, rng) : QStringLiteral("Revista de ") + pick(kTemas, rng),
                            QStringLiteral("Sociedade Anhumense de Computação"), QStringLiteral("Lagoa Serena"),
                            QString::number(randomInt(rng, 1, 30)), QString::number(randomInt(rng, 1, 6)),
                            QString::number(first), QString::number(first + randomInt(rng, 2, 20)), QVariant(),
                            anais ? QVariant(QStringLiteral("Simpósio de ") + pick(kTemas, rng)) : QVariant(),
                            anais ? QVariant(year) : QVariant(), anais ? QVariant(QStringLiteral("Vila Rica d'Anhumas")) : QVariant()});
            } else if (g == 2) {
                produto.run({id, seq, QStringLiteral("Aplicação em ") + pick(kTemas, rng), randomInt(rng, 1, 40),
                             randomInt(rng, 10, 120), QStringLiteral("Irrestrita"),
                             QStringLiteral("Fundação de Amparo à Pesquisa do Planalto Central"), QStringLiteral("Lagoa Serena"),
                             randomInt(rng, 0, 1) ? QStringLiteral("S") : QStringLiteral("N")});
            } else if (g == 3) {
                artistica.run({id, seq, QStringLiteral("Recital"), randomInt(rng, 0, 1) ? QStringLiteral("S") : QStringLiteral("N"),
                               randomInt(rng, 10, 120), QStringLiteral("Fundação Cultural de Lagoa Serena"),
                               QStringLiteral("Teatro Municipal"), QStringLiteral("Lagoa Serena")});
            } else if (g == 4) {
                // The course code depends on the kind. Kinds other than "43", "44" and "45" use
                // the sample's course.
                const QString curso = kind.code == QLatin1String("43") ? QStringLiteral("31004040")
                                    : (kind.code == QLatin1String("44") || kind.code == QLatin1String("45")) ? QStringLiteral("31004001")
                                    : QString::fromLatin1(kSampleCodCurso);
                // The student's name uses the surname index offset by 7 from the first-name index.
                // For indices below 800 this differs from co-author s's surname. The guard keeps
                // the range valid when the pool is empty.
                const int s = randomInt(rng, 0, poolSize > 0 ? poolSize - 1 : 0);
                tese.run({id, seq, QString::fromUtf8(kPrenomes[s % prenomes]) + u' ' + QString::fromUtf8(kSobrenomes[(s + 7) % sobrenomes]),
                          randomInt(rng, 0, 4) == 0 ? QStringLiteral("C") : QStringLiteral("O"), curso,
                          QString::fromLatin1(kSampleCodInst)});
            }

            // Picks one to three distinct keywords, capped by the keyword count. SEQ_IMPORTANCIA
            // follows the order they were drawn, from 1.
            const int nPalavras = randomInt(rng, 1, 3);
            std::vector<int> kw;
            while (int(kw.size()) < nPalavras && int(kw.size()) < palavras) {
                const int k = randomInt(rng, 0, palavras - 1);
                if (std::find(kw.begin(), kw.end(), k) == kw.end()) kw.push_back(k);
            }
            for (size_t k = 0; k < kw.size(); ++k) palavraProducao.run({id, seq, firstPalavra + kw[k], int(k + 1)});
            // Groups 1 to 4 get one area each; group 5 gets none.
            if (!areas.isEmpty() && g != 5)
                areaProducao.run({id, seq, 1, areas[randomInt(rng, 0, int(areas.size()) - 1)]});
        }

        // Projects of the programme function, with a team, a funder and some productions.
        const int projetos = options.productions / 100;
        // A year that is not a number converts to 0 here.
        const int anoBase = year.toInt();
        for (int p = 0; p < projetos; ++p) {
            const qint64 seqProjeto = firstProjeto + p;
            // Projects start up to three years before the base year. One in three gets the base
            // year as its end; the rest stay open with a NULL end.
            const int inicio = anoBase - randomInt(rng, 0, 3);
            projeto.run({id, kSampleSeqAtividade, kSampleSeqFuncaoAtiv, seqProjeto, QString::number(inicio),
                         randomInt(rng, 0, 2) == 0 ? QVariant(year) : QVariant(),
                         (QStringLiteral("Projeto ") + pick(kTemas, rng) + u' ' + pick(kContextos, rng)).left(60),
                         QStringLiteral("A"), QStringLiteral("P"), randomInt(rng, 0, 4), randomInt(rng, 0, 2),
                         randomInt(rng, 0, 3), randomInt(rng, 0, 1), randomInt(rng, 0, 2)});
            // The team has up to three distinct pool members, and only the first is marked as
            // responsible.
            std::vector<int> team;
            while (int(team.size()) < 3 && int(team.size()) < poolSize) {
                const int c = randomInt(rng, 0, poolSize - 1);
                if (std::find(team.begin(), team.end(), c) == team.end()) team.push_back(c);
            }
            for (size_t t = 0; t < team.size(); ++t)
                equipe.run({id, kSampleSeqAtividade, kSampleSeqFuncaoAtiv, seqProjeto, firstCoautor + team[t],
                            t == 0 ? QStringLiteral("S") : QStringLiteral("N")});
            // Each project has exactly one funder, with SEQ_FINANCIADOR 1.
            financiador.run({id, kSampleSeqAtividade, kSampleSeqFuncaoAtiv, seqProjeto, 1,
                             randomInt(rng, 0, 1) ? QStringLiteral("000000000318") : QStringLiteral("000000000102"),
                             QStringLiteral("A"), randomInt(rng, 6, 36)});
            // Projects exist only from 100 productions up, so five distinct productions are always
            // available, and the cap by productions also bounds the loop.
            std::vector<qint64> linked;
            while (int(linked.size()) < 5 && int(linked.size()) < options.productions) {
                const qint64 s = firstProducao + randomInt(rng, 0, options.productions - 1);
                if (std::find(linked.begin(), linked.end(), s) == linked.end()) linked.push_back(s);
            }
            for (qint64 s : linked) vinculo.run({id, kSampleSeqAtividade, kSampleSeqFuncaoAtiv, seqProjeto, s});
        }

        // Training and other activities, a few per thousand productions.
        const int treinamentos = options.productions / 500;
        // There is one training per 500 productions. The start month is 1 to 6 and the end month
        // is 0 to 6 later in the same year, so it stays within 12. The level code alternates with
        // t.
        for (int t = 0; t < treinamentos; ++t) {
            const int mes = randomInt(rng, 1, 6);
            treinamento.run({id, QString::number(firstTreinamento + t),
                             areas.isEmpty() ? QVariant() : QVariant(areas[randomInt(rng, 0, int(areas.size()) - 1)]),
                             year, QString::number(mes), year, QString::number(mes + randomInt(rng, 0, 6)),
                             t % 2 ? QStringLiteral("8") : QStringLiteral("X"), QStringLiteral("UFVAN"),
                             QStringLiteral("Universidade Federal do Vale das Anhumas"), QStringLiteral("BRA")});
        }
        // The nature codes cycle with f % 5, so consecutive functions get different natures.
        const char* const naturezas[] = {"2", "5", "6", "8", "9"};
        const int funcoes = options.productions / 500;
        // One function per 500 productions, each under a new SEQ_FUNCAO_ATIV starting at
        // firstFuncao.
        for (int f = 0; f < funcoes; ++f) {
            funcao.run({id, kSampleSeqAtividade, firstFuncao + f, QString::fromLatin1(naturezas[f % 5]),
                        QStringLiteral("000000008843"), year, QString::number(randomInt(rng, 1, 12)), QVariant(), QVariant(),
                        QStringLiteral("Atividade ") + pick(kTemas, rng), QStringLiteral("S")});
        }

        // The counters are read before COMMIT. If COMMIT throws, the catch rolls back and the
        // Summary is never returned.
        summary.productions = producao.rows();
        summary.coauthors = coautor.rows();
        summary.authorships = autoria.rows();
        summary.keywords = palavra.rows();
        summary.projects = projeto.rows();
        summary.trainings = treinamento.rows();
        summary.functions = funcao.rows();
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The result of ROLLBACK is ignored so that the original exception is the one that
        // propagates.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Fresh statistics for the grown tables, or the planner may scan co-author rows once per
    // co-author (see the note at the end of the sample script).
    exec(db, QStringLiteral("ANALYZE"));
    // The elapsed time includes ANALYZE.
    summary.elapsedMs = timer.elapsed();
    return summary;
}

QString professorId(int n)
{
    // Builds the id from "9" followed by n zero-padded to 15 digits, so n = 7 gives
    // "9000000000000007", 16 characters like the session table's NRO_ID_TARQ.
    return QStringLiteral("9%1").arg(n, 15, 10, QLatin1Char('0'));
}

QString professorName(int n)
{
    // For example, n = 7 gives "Docente Sintético P0007".
    return QStringLiteral("Docente Sintético P%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A non-positive n keeps the sample id. Otherwise every table that has an NRO_ID_TARQ column,
// matched without regard to case, moves from the sample id to professorId(n), all in one
// transaction. The name update uses the new id, so it must run after the moves.
void renameProfessor(sqlite3* db, int n)
{
    if (n <= 0) return;
    QStringList tabelas;
    {
        jetsql::Statement st(db, QStringLiteral("SELECT m.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                                "WHERE m.type = 'table' AND upper(p.name) = 'NRO_ID_TARQ' ORDER BY m.name"));
        while (st.step()) tabelas << st.value(0).toString();
    }
    exec(db, QStringLiteral("BEGIN"));
    try {
        for (const QString& t : tabelas) {
            // Names of our own schema's tables, quoted as identifiers; the values are bound.
            jetsql::Statement up(db, QStringLiteral("UPDATE \"%1\" SET NRO_ID_TARQ = :novo WHERE NRO_ID_TARQ = :antigo")
                                         .arg(QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
            up.bind(QStringLiteral("novo"), professorId(n));
            up.bind(QStringLiteral("antigo"), QString::fromLatin1(kSampleCvId));
            up.execute();
        }
        jetsql::Statement nome(db, QStringLiteral("UPDATE EN_RECURSO_HUMANO SET NME_RH = :nome, NME_RH_FILTRO = upper(:nome), "
                                                  "NME_CITACAO_BIBLIOG = :citacao WHERE NRO_ID_TARQ = :id"));
        nome.bind(QStringLiteral("nome"), professorName(n));
        // For example, n = 7 gives the citation "P0007, D. S.".
        nome.bind(QStringLiteral("citacao"), QStringLiteral("P%1, D. S.").arg(n, 4, 10, QLatin1Char('0')));
        nome.bind(QStringLiteral("id"), professorId(n));
        nome.execute();
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Throws when cvId has no EN_RECURSO_HUMANO row. The saved table gets one row per production whose
// kind code starts with "12", the codes given proceedings details above. It is compressed into
// tablesFolder under the folder name built from the professor's name, the fixed course and the
// year. *editions, when given, receives the row count.
QString writeSessionBackup(sqlite3* db, const QString& cvId, const QString& year, const QString& tablesFolder, int* editions)
{
    QString nome;
    {
        jetsql::Statement st(db, QStringLiteral("SELECT NME_RH FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = :id"));
        st.bind(QStringLiteral("id"), cvId);
        if (!st.step()) throw JetSqlError(QStringLiteral("O currículo %1 não existe no banco").arg(cvId));
        nome = st.value(0).toString();
    }
    // The same fields as the session's own table of proceedings editions.
    plat::TClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("NRO_ID_TARQ"), plat::ftString, 16);
    t.FieldDefs().Add(QStringLiteral("SEQ_PRODUCAO"), plat::ftSmallint, 0);
    t.FieldDefs().Add(QStringLiteral("EDICAO_ANAIS"), plat::ftString, 10);
    t.FieldDefs().Add(QStringLiteral("TITULO_ANAIS"), plat::ftString, 255);
    // Change logging is switched off before CreateDataSet, so appended rows are stored as plain
    // data.
    t.SetLogChanges(false);
    t.CreateDataSet();
    int rows = 0;
    {
        jetsql::Statement st(db, QStringLiteral(
            "SELECT p.SEQ_PRODUCAO, a.TXT_TITULO_PERIODICO_PUBLIC, a.TXT_TITULO_EVENTO FROM EN_PRODUCAO_CIENTIF_TECNOL p "
            "LEFT JOIN EN_ARTIGO_TRABALHO_RH a ON a.NRO_ID_TARQ = p.NRO_ID_TARQ AND a.SEQ_PRODUCAO = p.SEQ_PRODUCAO "
            "WHERE p.NRO_ID_TARQ = :id AND substr(p.COD_TIPO_PRODUCAO, 1, 2) = '12' ORDER BY p.SEQ_PRODUCAO"));
        st.bind(QStringLiteral("id"), cvId);
        while (st.step()) {
            const int seq = st.value(0).toInt();
            // The title falls back from the periodical title to "Anais do " plus the event title,
            // then to a fixed text.
            QString titulo = st.value(1).toString().trimmed();
            if (titulo.isEmpty() && !st.value(2).toString().trimmed().isEmpty())
                titulo = QStringLiteral("Anais do ") + st.value(2).toString().trimmed();
            if (titulo.isEmpty()) titulo = QStringLiteral("Anais do evento");
            // The values follow the order of the four field definitions above. The edition comes
            // from the sequence number, so seq 45 gives "6".
            t.AppendRecord({cvId, seq, QString::number(seq % 40 + 1), titulo.left(255)});
            ++rows;
        }
    }
    // QTemporaryDir deletes the folder and the saved table when it goes out of scope, after
    // Compacta has read it.
    QTemporaryDir temp;
    if (!temp.isValid()) throw JetSqlError(QStringLiteral("Não foi possível criar uma pasta temporária: ") + temp.errorString());
    const QString tabela = temp.filePath(QStringLiteral("Producao_EdicaoAnais.cds"));
    t.SaveToFile(tabela);
    if (!QDir().mkpath(tablesFolder)) throw JetSqlError(QStringLiteral("Não foi possível criar ") + tablesFolder);
    const QString copia = plat::withSlash(QDir(tablesFolder).absolutePath())
        + NomePastaSessao(nome, QString::fromLatin1(kSampleCodCursoNorva), year) + QStringLiteral(".b1");
    TtkvCompress::Compacta(copia, {tabela});
    if (editions) *editions = rows;
    return copia;
}

// Any earlier ".tmp" file is deleted first, so every run starts from an empty database. The target
// path is only replaced through the final rename.
Summary createSyntheticCv(const QString& path, const Options& options)
{
    const QString temp = path + QStringLiteral(".tmp");
    QFile::remove(temp);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open can still return a handle that carries the message. sqlite3_close releases
        // it and accepts null.
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "sqlite3_open_v2");
        sqlite3_close(db);
        throw JetSqlError(QStringLiteral("Não foi possível criar %1: %2").arg(temp, message));
    }
    Summary summary;
    try {
        // A file that is only renamed into place when complete needs no journal.
        exec(db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"));
        createSample(db);
        summary = addSyntheticProductions(db, options);
        renameProfessor(db, options.professor);
        // The rollback journal is turned back on for the statements that still run on this
        // connection.
        exec(db, QStringLiteral("PRAGMA journal_mode = DELETE;"));
        // With a professor number, the backup reads the renamed CV; otherwise it reads the sample
        // id.
        if (!options.tablesFolder.isEmpty())
            summary.sessionBackup = writeSessionBackup(db, options.professor > 0 ? professorId(options.professor) : QString::fromLatin1(kSampleCvId),
                                                       options.year, options.tablesFolder, &summary.editions);
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(temp);
        throw;
    }
    // A failed close also discards the temporary file, so no partial database remains.
    if (sqlite3_close(db) != SQLITE_OK) {
        QFile::remove(temp);
        throw JetSqlError(QStringLiteral("Erro ao fechar %1").arg(temp));
    }
    // The rename happens only after a successful close, so the target never sees a half-written
    // file.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        throw JetSqlError(QStringLiteral("Não foi possível gravar %1").arg(path));
    }
    return summary;
}

} // namespace synthcv
