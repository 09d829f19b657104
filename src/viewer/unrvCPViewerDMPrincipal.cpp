/*
 * Builds the report page for one curriculum from tables kept in .cds files and writes it as one
 * HTML file. TfnrvCPViewerDMPrincipal loads each file into its client dataset and copies the rows
 * into a TTabelaLida, which it caches per dataset. The cached copy is reused within a stage, or
 * while the file keeps the same inode, size and modification time. TTabelaLida answers field reads
 * and key look-ups through indexes it builds on first use. TnrvComposicaoCurriculo reads the
 * general info, the reference tables and the researcher, then runs the section methods in a fixed
 * order through TtkvGeracaoHTML, adds the footer and saves the page. ComporPaginaCurriculo runs
 * that whole sequence without a window.
 */
#include "viewer/unrvCPViewerDMPrincipal.h"

#include "components/utkvDialogs.h"
#include "platform/Application.h"
#include "platform/FileOps.h"
#include "viewer/utkvGeracaoHTML.h"

#include <QFile>

#include <chrono>
#include <cmath>
#include <sys/stat.h>

namespace {

// The generic error text shown by ErroSecao, Gerar and Compoe; the exception's own message goes
// separately as the detail text, and Compoe appends the current stage name to it.
const QString kMsgErroProcessamento =
    QStringLiteral("Ocorreu um erro durante o processamento. Verifique\r\na opção detalhes para maiores informações.");
// Passed to IniciaPagina as its first argument; kLegendaSistema goes into the page title built in
// SecaoIndice.
const QString kGerador = QStringLiteral("Pró-Quorel Professor 2.5 - Visualizador");
const QString kLegendaSistema = QStringLiteral("Pró-Quorel Professor");

// Colours of the cell styles.
const QString kAzulEscuro = QStringLiteral("#000080");
const QString kBranco = QStringLiteral("#FFFFFF");
const QString kCinza = QStringLiteral("#CCCCCC");
const QString kBege = QStringLiteral("#E3E3C8");
const QString kAzulValor = QStringLiteral("#0000C1");
const QString kAzulRodape = QStringLiteral("#000099");
// The alignment names go into each cell's Align text and into the AbreTabela and TabelaIndice
// calls as they are.
const QString kEsquerda = QStringLiteral("left");
const QString kCentro = QStringLiteral("center");
const QString kDireita = QStringLiteral("right");

// Data values go into markup escaped; the composer's own markup is written as it is.
QString H(const QString& texto) { return EscapaHtml(texto); }

// Builds one cell of a row. The widths passed for the cells of one row in this file always add up
// to 100, for example 12 + 88 for "Programa:" or 12 + 28 + 5 + 55 for the document row. A fonte of
// -1 is the default; rows with smaller text pass -2.
TnrvCelula celula(const QString& texto, int tamanho, const QString& cor, const QString& corF, const QString& align,
                  int fonte = -1)
{
    TnrvCelula c;
    c.Texto = texto;
    c.Tamanho = tamanho;
    c.Cor = cor;
    c.CorF = corF;
    c.Align = align;
    c.Fonte = fonte;
    c.RefLink = true;   // unless a row says otherwise each cell starts with a named anchor
    return c;
}
// rotulo (label) and valor (value) cells differ only in the CorF colour: kAzulEscuro for labels
// and kAzulValor for values. Both use kBege as Cor and are left aligned.
TnrvCelula rotulo(const QString& texto, int tamanho, int fonte = -1)
{
    return celula(texto, tamanho, kBege, kAzulEscuro, kEsquerda, fonte);
}
TnrvCelula valor(const QString& texto, int tamanho, int fonte = -1)
{
    return celula(texto, tamanho, kBege, kAzulValor, kEsquerda, fonte);
}
// Returns a copy of the cell with RefLink cleared, so the cell is written without the named anchor
// that celula turns on by default. The description rows and the production reference lines use it.
TnrvCelula semAncora(TnrvCelula c)
{
    c.RefLink = false;
    return c;
}

// Canonical key text for one value, so that equal values give equal keys whatever QVariant type
// they arrived in. Integer types give decimal text. A whole double gives the same text as the
// integer, so 7.0 and 7 both give "7". Any other double gives 17 significant digits, for example
// 0.5 gives "0.5". A bool gives "1" or "0", and every other type gives toString().
QString chaveDe(const QVariant& v)
{
    // Invalid and null values share one fixed control-character key, so a null looked up in a
    // text-keyed index matches the rows whose value is null.
    if (!v.isValid() || v.isNull()) return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
        return QString::number(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // The 1e15 bound keeps the value well inside the range where a double holds integers
        // exactly and the cast to qint64 is defined. For example, 42.0 gives "42", while 42.5 or
        // 1e20 fall through to the 'g', 17 form.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// Reads a monotonic clock in milliseconds. Pausa only compares two of these readings, so a change
// to the wall clock cannot stall or rush its 40 ms rhythm.
qint64 agoraMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Pads a one-character month: "3" gives "03", while "11" and an empty string come back unchanged.
QString doisDigitos(const QString& mes) { return mes.size() == 1 ? QLatin1Char('0') + mes : mes; }

} // namespace

// ---- TTabelaLida ------------------------------------------------------------------------------

int TTabelaLida::Coluna(const QString& campo) const
{
    // Names come back spelled the same way row after row: found as spelled, without making
    // the lower-case copy again.
    const auto exata = m_colunasExatas.constFind(campo);
    // Fast path: the name as the caller spelled it was already resolved once. m_colunasExatas is
    // written from a const method, so it has to be a mutable member.
    if (exata != m_colunasExatas.constEnd()) return *exata;
    // Slow path: the lower-cased column map, filled by Carrega from the dataset's field names,
    // makes the match case-insensitive. An unknown name throws plat::EDatabaseError naming the
    // field, and nothing is cached for it.
    const auto it = m_colunas.constFind(campo.toLower());
    if (it == m_colunas.constEnd())
        throw plat::EDatabaseError(QStringLiteral("Campo '") + campo + QStringLiteral("' não encontrado"));
    // Remembers this spelling so that later reads of the same name skip the toLower copy.
    m_colunasExatas.insert(campo, *it);
    return *it;
}

// Reads a field as display text. A null reads as an empty string. Doubles go through chaveDe, so a
// stored 2010.0 reads "2010" and not a fractional form; other types use toString().
QString TTabelaLida::Texto(int linha, const QString& campo) const
{
    const QVariant& v = Valor(linha, Coluna(campo));
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double) return chaveDe(v);
    return v.toString();
}

namespace {

// The whole number whose key text (chaveDe) a value has, when that text is one: every key
// that is a whole number's own decimal text is kept by number, so that the common lookup by
// a number's value needs no text at all. Whatever spells the same number differently
// ("007", "+7", " 7") stays a text, as before.
bool numeroDaChave(const QVariant& v, qint64& numero)
{
    // Must agree with chaveDe case by case. It returns true exactly when chaveDe's text for the
    // value is the canonical decimal of some qint64. That is how busca can send a value to the
    // numeric side of an index while indice sends the equal rows to the same side.
    if (!v.isValid() || v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
        numero = v.toLongLong();
        return true;
    // Bools count as 0 and 1, the same numbers that chaveDe writes as "0" and "1".
    case QMetaType::Bool:
        numero = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // Same whole-number test and bound as chaveDe, so 7.0 here gives 7, just as chaveDe gives
        // "7" for it.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            numero = qint64(d);
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Other types, strings included, count as numbers only if their key text round-trips. The
    // string "42" gives 42 and lands in the same bucket as an int 42. "042" parses to 42, but
    // QString::number(42) is "42", not "042", so it stays a text key.
    const QString t = chaveDe(v);
    bool ok = false;
    numero = t.toLongLong(&ok);
    return ok && QString::number(numero) == t;
}

} // namespace

// Look-up by several columns joined with ';', one value per column in the same order. The
// reference returned points either into the table's index or to a function-static empty vector. It
// is valid only while the table stays in the cache, because Carrega erases the entry, index
// included, before reloading that dataset.
const std::vector<int>& TTabelaLida::Busca(const QString& campos, const QVariantList& valores) const
{
    return busca(campos, valores.constData(), valores.size());
}

// Single-value form of Busca that avoids building a QVariantList; the same lifetime rule applies
// to the reference it returns.
const std::vector<int>& TTabelaLida::BuscaValor(const QString& campos, const QVariant& valor) const
{
    return busca(campos, &valor, 1);
}

// Finds the index by exact spelling, or through indice, which builds it on first use. The numeric
// shortcut applies only to a one-column index and a single value with a numeric key. There the
// vector form is indexed directly, so a number below 0 or past the last slot gives the empty
// vector, as does an empty slot.
const std::vector<int>& TTabelaLida::busca(const QString& campos, const QVariant* valores, qsizetype quantos) const
{
    const TIndice* indice = m_indicesExatos.value(campos, nullptr);
    if (!indice) indice = &this->indice(campos);
    static const std::vector<int> vazio;
    qint64 numero = 0;
    // The numeric side and the text side of an index never hold the same key, because
    // numeroDaChave splits values the same way here and in indice. So a numeric value never needs
    // a second search in porTexto.
    if (indice->umaColuna && quantos == 1 && numeroDaChave(valores[0], numero)) {
        if (!indice->porPosicao.empty())
            return numero >= 0 && numero < qint64(indice->porPosicao.size()) ? indice->porPosicao[std::size_t(numero)]
                                                                              : vazio;
        const auto achou = indice->porNumero.constFind(numero);
        return achou == indice->porNumero.constEnd() ? vazio : *achou;
    }
    // Text key: each value's chaveDe followed by the 0x1f separator. For example, ("1","23") gives
    // "1␟23␟" and ("12","3") gives "12␟3␟", so the two keys stay apart.
    QString chave;
    for (qsizetype i = 0; i < quantos; ++i) {
        chave += chaveDe(valores[i]);
        chave += QChar(0x1f);
    }
    const auto achou = indice->porTexto.constFind(chave);
    return achou == indice->porTexto.constEnd() ? vazio : *achou;
}

// Indexes are stored under the lower-cased column list, so "SEQ_PRODUCAO" and "seq_producao" share
// one index. Each is built once, by scanning every row of the table.
const TTabelaLida::TIndice& TTabelaLida::indice(const QString& campos) const
{
    const QString nome = campos.toLower();
    auto it = m_indices.find(nome);
    if (it == m_indices.end()) {
        std::vector<int> colunas;
        // Each name between ';' is trimmed and resolved by Coluna. An unknown name throws before
        // anything is stored, so the next call tries again.
        for (const QString& c : campos.split(QLatin1Char(';'))) colunas.push_back(Coluna(c.trimmed()));
        TIndice indice;
        indice.umaColuna = colunas.size() == 1;
        // Rows are visited in ascending order and appended, so every key's row list keeps the
        // table's row order. That is the order set by Carrega's ordem, which the keyword list
        // relies on.
        for (int l = 0; l < NumLinhas(); ++l) {
            qint64 numero = 0;
            // Only a one-column index gets numeric keys; a key over several columns always becomes
            // text.
            if (indice.umaColuna && numeroDaChave(Valor(l, colunas.front()), numero)) {
                indice.porNumero[numero].push_back(l);
                continue;
            }
            QString chave;
            for (int c : colunas) {
                chave += chaveDe(Valor(l, c));
                chave += QChar(0x1f);
            }
            // Rows of a multi-column index, and one-column rows whose value is not numeric, such
            // as text, a null or 42.5.
            indice.porTexto[chave].push_back(l);
        }
        // Keys that are whole numbers from 0 to not far past their count (sequence numbers,
        // codes) index a vector: one read instead of a hash probe per look-up.
        if (!indice.porNumero.isEmpty()) {
            // Checks whether the numeric keys are dense enough for a vector: all must be 0 or
            // more, and the largest must be below twice the key count plus 1024. With 300 keys
            // from 1 to 300, 300 < 1624, so 301 slots are used and slot 0 stays empty. Keys {5,
            // 100000} give 100000 ≥ 1028 and stay in the hash, and so does any negative key. The
            // scan stops at the first negative key.
            qint64 maior = -1;
            bool cabem = true;
            for (auto k = indice.porNumero.cbegin(); k != indice.porNumero.cend() && cabem; ++k) {
                cabem = k.key() >= 0;
                maior = std::max(maior, k.key());
            }
            if (cabem && maior < 2 * qint64(indice.porNumero.size()) + 1024) {
                indice.porPosicao.resize(std::size_t(maior) + 1);
                for (auto k = indice.porNumero.begin(); k != indice.porNumero.end(); ++k)
                    indice.porPosicao[std::size_t(k.key())] = std::move(k.value());
                indice.porNumero.clear();
            }
        }
        // The exact-spelling map keeps a pointer to the stored index, so a later call with the
        // same spelling skips the lower-casing and the search by name.
        it = m_indices.emplace(nome, std::move(indice)).first;
    }
    m_indicesExatos.insert(campos, &it->second);
    return it->second;
}

// ---- TfnrvCPViewerDMPrincipal -------------------------------------------------------------------

TfnrvCPViewerDMPrincipal::TfnrvCPViewerDMPrincipal()
{
    // Gives every dataset member its name and turns off change logging on each one. Nothing in
    // this file edits their records; it only loads files and reads rows.
    const std::pair<plat::TClientDataSet*, const char*> nomes[] = {
        {&cdsInstituicao, "cdsInstituicao"}, {&cdsInstituicaoO, "cdsInstituicaoO"},
        {&cdsAreaConhec, "cdsAreaConhec"}, {&cdsAreaConhecO, "cdsAreaConhecO"}, {&cdsPais, "cdsPais"},
        {&cdsNivelForm, "cdsNivelForm"}, {&cdsLocalAtividade, "cdsLocalAtividade"},
        {&cdsTipoAtividade, "cdsTipoAtividade"}, {&cdsRefProdSelec, "cdsRefProdSelec"},
        {&cdsInfoGerais, "cdsInfoGerais"}, {&cdsRecursoHumano, "cdsRecursoHumano"},
        {&cdsFormacaoMaxima, "cdsFormacaoMaxima"}, {&cdsTreinamento, "cdsTreinamento"}, {&cdsPrjPPG, "cdsPrjPPG"},
        {&cdsPrjPPG1, "cdsPrjPPG1"}, {&cdsPrjEquipe, "cdsPrjEquipe"}, {&cdsPrjFinanc, "cdsPrjFinanc"},
        {&cdsDadosEquipe, "cdsDadosEquipe"}, {&cdsProdIntelectualSelec, "cdsProdIntelectualSelec"},
        {&cdsPrjProducao, "cdsPrjProducao"}, {&cdsAreaProd, "cdsAreaProd"}, {&cdsRePlvChave, "cdsRePlvChave"},
        {&cdsPlvChave, "cdsPlvChave"}, {&cdsProdProcesso, "cdsProdProcesso"}, {&cdsVinculoTese, "cdsVinculoTese"},
        {&cdsTeseDissertacao, "cdsTeseDissertacao"}, {&cdsInfCoAutor, "cdsInfCoAutor"},
    };
    for (const auto& [cds, nome] : nomes) {
        cds->SetName(QString::fromLatin1(nome));
        cds->SetLogChanges(false);
    }
}

TfnrvCPViewerDMPrincipal::~TfnrvCPViewerDMPrincipal() = default;

// Returns the table for a dataset in one of three ways. Within a stage, a repeat of the same
// request is answered from the cache without touching the disk. Outside that case, an unchanged
// file (same path, order, inode, size and modification time) is answered from the cache after one
// stat. Anything else loads the file again. Loading again invalidates every reference handed out
// earlier for this dataset.
const TTabelaLida& TfnrvCPViewerDMPrincipal::Carrega(plat::TClientDataSet& cds, const QString& pasta,
                                                     const QString& arquivo, const QString& ordem)
{
    // Asked for again and again during a stage: the request is compared as it came, without
    // making a text of it.
    auto it = m_cache.find(&cds);
    // The cheapest check compares the request strings as they came, without resolving a path. It
    // also requires the same stage number and the dataset still open, so a stage started with
    // IniciaEtapa makes the next request go through the stat check.
    if (m_emEtapas && it != m_cache.end() && it->second.etapa == m_etapa && it->second.pedidoArquivo == arquivo
        && it->second.pedidoPasta == pasta
        && it->second.ordem == ordem && cds.Active())
        return it->second.tabela;

    const QString caminho = plat::pathNoCase(pasta, arquivo);
    struct stat info {};
    // A missing path, or one that is not a regular file, drops the cache entry and throws
    // ETabelaViewer carrying the file and folder, which ErroArquivo turns into a dialog naming
    // both.
    if (::stat(QFile::encodeName(caminho).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_cache.erase(&cds);
        throw ETabelaViewer(arquivo, pasta, QStringLiteral("Arquivo não encontrado: ") + caminho);
    }
    // Seconds and nanoseconds are folded into one count (1 s = 1 000 000 000 ns), so even changes
    // within the same second are seen as a changed file.
    const qint64 modificado = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // The stat shows the same file as the cached copy, so the rows are reused. The request strings
    // and the stage are brought up to date, so that the check above hits for the rest of this
    // stage.
    if (it != m_cache.end() && cds.Active() && it->second.caminho == caminho && it->second.ordem == ordem
        && it->second.inode == quint64(info.st_ino) && it->second.tamanho == qint64(info.st_size)
        && it->second.modificadoNs == modificado) {
        it->second.pedidoPasta = pasta;
        it->second.pedidoArquivo = arquivo;
        it->second.etapa = m_etapa;
        return it->second.tabela;
    }

    // The old entry goes before the load, so a failed load leaves nothing stale behind.
    m_cache.erase(&cds);
    try {
        // The index field names are cleared before LoadFromFile and set to ordem only after it, so
        // the load itself runs without an order.
        cds.Close();
        cds.SetIndexFieldNames(QString());
        cds.LoadFromFile(caminho);
    } catch (const std::exception& e) {
        // Any load failure is rethrown as ETabelaViewer, so callers report it as a problem with
        // that file and folder.
        throw ETabelaViewer(arquivo, pasta, plat::exceptionText(e));
    }
    // m_leituras counts only real file reads, not answers from the cache.
    ++m_leituras;
    // The order is applied before the rows are walked, so the copied rows follow it.
    // SecaoProducao, for example, asks for "cod_tipo_producao;titulo_producao" and groups its
    // output on that order.
    cds.SetIndexFieldNames(ordem);

    Entrada& en = m_cache[&cds];
    en.pedidoPasta = pasta;
    en.pedidoArquivo = arquivo;
    en.etapa = m_etapa;
    en.caminho = caminho;
    en.ordem = ordem;
    en.inode = quint64(info.st_ino);
    en.tamanho = qint64(info.st_size);
    en.modificadoNs = modificado;
    // Field names are stored lower-cased, which is what makes Coluna case-insensitive.
    const int campos = cds.FieldCount();
    std::vector<plat::TField*> fields;
    for (int i = 0; i < campos; ++i) {
        fields.push_back(&cds.Fields(i));
        en.tabela.m_colunas.insert(cds.Fields(i).FieldName().toLower(), i);
    }
    en.tabela.m_linhas.reserve(std::size_t(cds.RecordCount()));
    // Every field of every record is copied as a QVariant. After this loop, reads and look-ups use
    // only m_linhas and never move the dataset's cursor.
    for (cds.First(); !cds.Eof(); cds.Next()) {
        QVariantList linha;
        linha.reserve(campos);
        for (plat::TField* f : fields) linha << f->AsVariant();
        en.tabela.m_linhas.push_back(std::move(linha));
    }
    // Leaves the dataset's cursor back on its first record.
    cds.First();
    return en.tabela;
}

void TfnrvCPViewerDMPrincipal::FechaTabelas()
{
    // Closes every cached dataset and empties the cache. Every TTabelaLida reference handed out
    // before becomes invalid. The cast is needed because the cache key holds the dataset through a
    // pointer to const.
    for (auto& [cds, entrada] : m_cache) const_cast<plat::TClientDataSet*>(cds)->Close();
    m_cache.clear();
}

// ---- TnrvComposicaoCurriculo ---------------------------------------------------------------------

TnrvComposicaoCurriculo::TnrvComposicaoCurriculo(TfnrvCPViewerDMPrincipal& dm, const TParametrosViewer& p)
    : IdCurriculo(p.IdCurriculo), CodCurso(p.CodCurso), CodInstituicao(p.CodInstituicao), AnoBase(p.AnoBase),
      PastaTabelas(plat::withSlash(p.PastaTabelas)), PastaSessao(plat::withSlash(p.PastaSessao)), m_dm(dm)
{
    // By default the page goes into the session folder. The folders were passed through
    // plat::withSlash above before the page name is appended. ComporPaginaCurriculo replaces
    // ArquivoPagina after construction.
    ArquivoPagina = PastaSessao + QString::fromLatin1(kArquivoPagina);
}

bool TnrvComposicaoCurriculo::ProgramaPiloto() const
{
    // True only for the two course codes listed. It decides whether the projects stage runs and
    // whether the index lists it. CarregaInfoGerais can replace CodCurso, so the answer depends on
    // calling it first.
    return CodCurso == QLatin1String("41001010007P4") || CodCurso == QLatin1String("41000072");
}

const TTabelaLida& TnrvComposicaoCurriculo::Sessao(plat::TClientDataSet& cds, const QString& arquivo,
                                                    const QString& ordem)
{
    // Tables that belong to this delivery come from PastaSessao; ordem, when given, sets the row
    // order of the copy.
    return m_dm.Carrega(cds, PastaSessao, arquivo, ordem);
}

const TTabelaLida& TnrvComposicaoCurriculo::Tabelas(plat::TClientDataSet& cds, const QString& arquivo)
{
    // Shared reference tables come from PastaTabelas, always without an order.
    return m_dm.Carrega(cds, PastaTabelas, arquivo);
}

void TnrvComposicaoCurriculo::ErroArquivo(const ETabelaViewer& e)
{
    // Names the file and folder in the message and passes the underlying error text as the detail.
    MensagemDlgDetalhes(QStringLiteral("Verifique se o arquivo %1 encontra-se no\r\ndiretório %2")
                            .arg(e.arquivo(), e.pasta()),
                        tmError, {bmOK}, 0, e.message(), true);
}

void TnrvComposicaoCurriculo::ErroSecao(const std::exception& e)
{
    // Errors that are about a table file get the message naming the file; anything else gets the
    // generic text with the exception's message as detail.
    if (const auto* t = dynamic_cast<const ETabelaViewer*>(&e)) {
        ErroArquivo(*t);
        return;
    }
    MensagemDlgDetalhes(kMsgErroProcessamento, tmError, {bmOK}, 0, plat::exceptionText(e), true);
}

void TnrvComposicaoCurriculo::Status(int painel, const QString& texto)
{
    // Panel 0 carries the stage name and panel 1 the record count; without an Observador, status
    // text is simply dropped.
    if (Observador) Observador->MostraStatus(painel, texto);
}

bool TnrvComposicaoCurriculo::Pausa()
{
    // Pending messages run often enough to repaint and to let "&Interromper" be pressed,
    // but not once per row: on long lists that would cost more than the composition.
    const qint64 agora = agoraMs();
    // Events run at most once every 40 ms. With rows taking 1 ms each, that is about once every 40
    // rows. Callers set m_ultimaPausa to 0 to force a run at once.
    if (agora - m_ultimaPausa >= 40) {
        m_ultimaPausa = agora;
        MostraRegistro();
        plat::Application::processMessages();
    }
    // Interrompido is read after the events have run, so a press of "&Interromper" handled there
    // stops the caller on this same call.
    return Interrompido;
}

bool TnrvComposicaoCurriculo::Registro(int n, int total)
{
    // Stores the position for the status line and then pauses; a true result means the section
    // should stop.
    m_registro = n;
    m_totalRegistros = total;
    return Pausa();
}

void TnrvComposicaoCurriculo::MostraRegistro()
{
    // Shows nothing while the total is 0. Compoe resets the total after each stage, so a section
    // without counted rows does not repeat the previous stage's count.
    if (m_totalRegistros > 0)
        Status(1, QStringLiteral("Registro: %1/%2").arg(m_registro).arg(m_totalRegistros));
}

void TnrvComposicaoCurriculo::CarregaInfoGerais()
{
    try {
        // The first row of the general info replaces the course, institution and base year taken
        // from the parameters. An empty table leaves them as they were. Errors are reported here
        // and not passed on.
        const TTabelaLida& t = Sessao(m_dm.cdsInfoGerais, QStringLiteral("Fl_Info_Gerais.cds"));
        if (t.NumLinhas() > 0) {
            CodCurso = t.Texto(0, QStringLiteral("COD_CURSO"));
            NomeCurso = t.Texto(0, QStringLiteral("NME_CURSO"));
            CodInstituicao = t.Texto(0, QStringLiteral("COD_INST"));
            NomeInstituicao = t.Texto(0, QStringLiteral("NME_INST"));
            AnoBase = t.Texto(0, QStringLiteral("ANO_BASE"));
        }
    } catch (const std::exception& e) {
        ErroSecao(e);
    }
}

QString TnrvComposicaoCurriculo::BuscaDescricao(const QVariant& Codigo, int Tipo)
{
    try {
        // Returns the named field of the first row matching the key, or an empty string when no
        // row matches.
        auto primeiro = [](const TTabelaLida& t, const QString& campos, const QVariantList& chave,
                           const QString& resultado) -> QString {
            const auto& linhas = t.Busca(campos, chave);
            return linhas.empty() ? QString() : t.Texto(linhas.front(), resultado);
        };
        // Type 8 looks up a production's reference text by seq_producao, using the value as it
        // came so a number takes busca's numeric path.
        if (Tipo == 8) {
            // Once per production: looked up by the number itself, no text made of it.
            const TTabelaLida& t = Sessao(m_dm.cdsRefProdSelec, QStringLiteral("Fl_Ref_Producoes_Selecionadas.cds"));
            const auto& linhas = t.BuscaValor(QStringLiteral("seq_producao"), Codigo);
            return linhas.empty() ? QString() : t.Texto(linhas.front(), QStringLiteral("referencia"));
        }
        // The other types look up by text, with a null code becoming an empty string.
        const QString codigo = Codigo.isNull() ? QString() : Codigo.toString();
        switch (Tipo) {
        case 0:
            return primeiro(Tabelas(m_dm.cdsInstituicao, QStringLiteral("En_Instituicao.cds")),
                            QStringLiteral("cod_inst"), {codigo}, QStringLiteral("nme_inst"));
        case 1: {
            // Type 1 looks up the other-institution table by curriculum id and code. When that
            // gives an empty name, the same code is tried again as type 0 in the institution
            // table.
            const QString nome = primeiro(Sessao(m_dm.cdsInstituicaoO, QStringLiteral("En_Instituicao_Outra.cds")),
                                          QStringLiteral("nro_id_tarq;cod_inst_outra"), {IdCurriculo, codigo},
                                          QStringLiteral("nme_inst"));
            return nome.isEmpty() ? BuscaDescricao(Codigo, 0) : nome;
        }
        case 2:
            return primeiro(Tabelas(m_dm.cdsAreaConhec, QStringLiteral("En_Area_Conhec.cds")),
                            QStringLiteral("cod_area_conhec"), {codigo}, QStringLiteral("nme_area_conhec"));
        case 3:
            return primeiro(Sessao(m_dm.cdsAreaConhecO, QStringLiteral("En_Area_Conhec_Outra.cds")),
                            QStringLiteral("nro_id_tarq;cod_area_conhec_outra"), {IdCurriculo, codigo},
                            QStringLiteral("nme_area_conhec"));
        case 4:
            return primeiro(Tabelas(m_dm.cdsPais, QStringLiteral("En_Pais.cds")), QStringLiteral("sgl_pais"),
                            {codigo}, QStringLiteral("dsc_abrev"));
        case 5:
            return primeiro(Tabelas(m_dm.cdsNivelForm, QStringLiteral("En_Nivel_Form.cds")),
                            QStringLiteral("cod_nivel_form"), {codigo}, QStringLiteral("dsc_nivel_form"));
        // Any other type gives an empty string; the types used in this file are 0 to 5 and 8.
        default:
            return {};
        }
    } catch (const ETabelaViewer& e) {
        ErroArquivo(e);
    } catch (const std::exception& e) {
        ErroSecao(e);
    }
    return {};
}

QString TnrvComposicaoCurriculo::DescricaoTipoProducao(const QVariant& SeqProducao, const QString& CodTipoProducao)
{
    // Three-character codes are tried first, then two-character codes, then the first character
    // alone. For example, "1115" matches "111" as "Artigos completos publicados em periódicos",
    // while "2B1" matches "2B".
    static const std::pair<const char*, const char*> kTres[] = {
        {"111", "Artigos completos publicados em periódicos"}, {"112", "Artigos resumidos publicados em periódicos"},
        {"121", "Trabalhos completos em eventos"}, {"122", "Trabalhos resumidos em eventos"},
        {"131", "Livros publicados"}, {"132", "Capítulos de livros publicados"},
        {"133", "Livros organizados ou edições"}, {"141", "Textos em jornais de notícias"},
        {"142", "Textos em revistas (magazines)"},
    };
    static const std::pair<const char*, const char*> kDois[] = {
        {"1A", "Traduções"}, {"1B", "Partituras musicais"}, {"21", "Softwares"}, {"22", "Produtos tecnológicos"},
        {"23", "Processos ou técnicas"}, {"24", "Trabalhos técnicos"}, {"2A", "Cartas, mapas ou similares"},
        {"2B", "Curso de curta duração ministrado"},
        {"2C", "Desenvolvimento de material didático ou instrucional"}, {"2D", "Editorações"},
        {"2E", "Manutenção de obras artísticas"}, {"2F", "Maquetes"}, {"2G", "Organização de eventos"},
        {"2H", "Programas de rádio ou TV"}, {"2J", "Relatórios de pesquisa"},
    };
    const QString tres = CodTipoProducao.left(3), dois = CodTipoProducao.left(2), um = CodTipoProducao.left(1);
    for (const auto& [c, t] : kTres)
        if (tres == QLatin1String(c)) return QString::fromUtf8(t);
    for (const auto& [c, t] : kDois) {
        if (dois != QLatin1String(c)) continue;
        QString texto = QString::fromUtf8(t);
        // Codes 21, 22 and 23 get a suffix from sta_registro in En_Produto_Processo_RH: "S" gives
        // "com registro ou patente". A missing row or any other value gives "sem registro ou
        // patente".
        if (dois == QLatin1String("21") || dois == QLatin1String("22") || dois == QLatin1String("23")) {
            bool registro = false;
            try {
                const TTabelaLida& p = Sessao(m_dm.cdsProdProcesso, QStringLiteral("En_Produto_Processo_RH.cds"));
                const auto& linhas = p.BuscaValor(QStringLiteral("seq_producao"), SeqProducao);
                registro = !linhas.empty() && p.Texto(linhas.front(), QStringLiteral("sta_registro")) == QLatin1String("S");
            } catch (const ETabelaViewer& e) {
                ErroArquivo(e);
            }
            texto += registro ? QStringLiteral(" com registro ou patente") : QStringLiteral(" sem registro ou patente");
        }
        return texto;
    }
    // Codes found in neither table fall back on their first character; any character not listed
    // gives "Demais trabalhos".
    if (um == QLatin1String("1")) return QStringLiteral("Demais tipos de produção bibliográfica");
    if (um == QLatin1String("2")) return QStringLiteral(" Demais tipos de produção técnica");
    if (um == QLatin1String("3")) return QStringLiteral("Produção artística/cultural");
    if (um == QLatin1String("5")) return QStringLiteral("Demais trabalhos");
    return QStringLiteral("Demais trabalhos");
}

bool TnrvComposicaoCurriculo::CarregaTabelasReferencia()
{
    // Loads every reference table before composing. The bool is true for files in the session
    // folder and false for the shared tables folder. The first failure is reported and the method
    // returns false, which makes Gerar give up without composing.
    const std::pair<plat::TClientDataSet*, std::pair<const char*, bool>> tabelas[] = {
        {&m_dm.cdsInstituicao, {"En_Instituicao.cds", false}},
        {&m_dm.cdsInstituicaoO, {"En_Instituicao_Outra.cds", true}},
        {&m_dm.cdsAreaConhec, {"En_Area_Conhec.cds", false}},
        {&m_dm.cdsAreaConhecO, {"En_Area_Conhec_Outra.cds", true}},
        {&m_dm.cdsPais, {"En_Pais.cds", false}},
        {&m_dm.cdsNivelForm, {"En_Nivel_Form.cds", false}},
        {&m_dm.cdsLocalAtividade, {"Fl_Local_Atividade.cds", false}},
        {&m_dm.cdsTipoAtividade, {"Fl_Tipo_Atividade.cds", false}},
        {&m_dm.cdsRefProdSelec, {"Fl_Ref_Producoes_Selecionadas.cds", true}},
    };
    try {
        for (const auto& [cds, arq] : tabelas) {
            const QString nome = QString::fromLatin1(arq.first);
            if (arq.second) Sessao(*cds, nome);
            else Tabelas(*cds, nome);
        }
        return true;
    } catch (const std::exception& e) {
        ErroSecao(e);
    }
    return false;
}

void TnrvComposicaoCurriculo::CarregaPesquisador()
{
    try {
        // Reads only the first row. With no rows, the researcher fields keep their previous values
        // and the method returns without touching them.
        const TTabelaLida& t = Sessao(m_dm.cdsRecursoHumano, QStringLiteral("En_Recurso_Humano.cds"));
        if (t.NumLinhas() == 0) return;
        NomeProfessor = t.Texto(0, QStringLiteral("NME_RH"));
        NomeCitacao = t.Texto(0, QStringLiteral("NME_CITACAO_BIBLIOG"));
        TipoNacionalidade = t.Texto(0, QStringLiteral("TPO_NACIONALIDADE"));
        // The document label and number depend on the nationality code: "B" uses the CPF field and
        // "E" the passport field. Any other code leaves both empty, and SecaoCadastro then shows
        // empty cells.
        if (TipoNacionalidade == QLatin1String("B")) {
            RotuloDocumento = QStringLiteral("CPF:");
            NumeroDocumento = t.Texto(0, QStringLiteral("CPF_RH"));
        } else if (TipoNacionalidade == QLatin1String("E")) {
            RotuloDocumento = QStringLiteral("Passaporte:");
            NumeroDocumento = t.Texto(0, QStringLiteral("NRO_PASSAPORTE"));
        } else {
            RotuloDocumento.clear();
            NumeroDocumento.clear();
        }
        CodSexo = t.Texto(0, QStringLiteral("COD_SEXO"));
        DataNascimento = t.Valor(0, QStringLiteral("dta_nasc")).toDateTime();
        // The birth country code is turned into its name with type 4 of BuscaDescricao.
        PaisNascimento = BuscaDescricao(t.Valor(0, QStringLiteral("SGL_PAIS_NASC")), 4);
    } catch (const std::exception& e) {
        ErroSecao(e);
    }
}

void TnrvComposicaoCurriculo::Gerar()
{
    // PaginaGerada is set at the start, and every failure path below clears it again. The caller
    // reads it to know whether the page file was written this time.
    try {
        if (Observador) Observador->HabilitaInterromper(true);
        PaginaGerada = true;
        // Order matters: the reference tables are loaded first, then the researcher, whose fields
        // the sections use, and only then the composition.
        if (!CarregaTabelasReferencia()) {
            // Nothing was composed: the display must not show an older page as this one.
            PaginaGerada = false;
            if (Observador) Observador->HabilitaInterromper(false);
            return;
        }
        CarregaPesquisador();
        Compoe();
    } catch (const std::exception& e) {
        PaginaGerada = false;
        MostraMensagem(kMsgErroProcessamento, plat::exceptionText(e), false);
    } catch (...) {
        PaginaGerada = false;
        MostraMensagem(kMsgErroProcessamento, QStringLiteral("Erro desconhecido"), false);
    }
    if (Observador) Observador->HabilitaInterromper(false);
}

void TnrvComposicaoCurriculo::Compoe()
{
    // The generator writes into m_linhas. m_html points to this local generator, so the section
    // methods are valid only while Compoe runs; the pointer is cleared at the end.
    m_linhas.clear();
    TtkvGeracaoHTML html(m_linhas);
    m_html = &html;
    // plat::HourGlass is a scope object held for the whole composition.
    plat::HourGlass ampulheta;
    m_ultimaPausa = 0;

    struct Estagio {
        const char* texto;
        void (TnrvComposicaoCurriculo::*secao)();
        bool soPiloto;
    };
    // The stages run in this order. SecaoIndice must come first because it starts the page;
    // entries marked soPiloto run only when ProgramaPiloto is true.
    static const Estagio estagios[] = {
        {"índice geral", &TnrvComposicaoCurriculo::SecaoIndice, false},
        {"cadastro", &TnrvComposicaoCurriculo::SecaoCadastro, false},
        {"cadastro (titulação)", &TnrvComposicaoCurriculo::SecaoTitulacao, false},
        {"treinamento", &TnrvComposicaoCurriculo::SecaoTreinamento, false},
        {"Projeto de pesquisa", &TnrvComposicaoCurriculo::SecaoProjetos, true},
        {"Produção intelectual", &TnrvComposicaoCurriculo::SecaoProducao, false},
        {"Informações de Co-autores", &TnrvComposicaoCurriculo::SecaoCoautores, false},
    };
    try {
        for (const Estagio& e : estagios) {
            if (e.soPiloto && !ProgramaPiloto()) continue;
            // The stage name also goes into error messages when something fails after the loop.
            m_estagio = QString::fromUtf8(e.texto);
            // Starting a stage makes Carrega check each file again once. Within the stage,
            // repeated requests are then answered without a stat.
            m_dm.IniciaEtapa();
            Status(0, QStringLiteral("Gerando ") + m_estagio);
            // Forces this Pausa to process events, so the new stage name is painted and a pending
            // interrupt is seen before the section starts.
            m_ultimaPausa = 0;
            if (Pausa()) break;
            // An error inside one section is reported and the next stage still runs, so the page
            // is saved with that section cut short.
            try {
                (this->*e.secao)();
            } catch (const std::exception& erro) {
                ErroSecao(erro);
            }
            MostraRegistro();
            m_totalRegistros = 0;
            if (Interrompido) break;
        }
    } catch (const std::exception& e) {
        // Reached only by an exception thrown outside a section's own try, for example from the
        // status or event handling.
        PaginaGerada = false;
        MostraMensagem(kMsgErroProcessamento + QStringLiteral(" - ") + m_estagio, plat::exceptionText(e), false);
    }

    // Ends stage mode, so later Carrega calls check the file on disk again.
    m_dm.FimEtapas();
    // The final step runs whatever happened in the stages.
    try {
        // After an interrupt, no footer is written and nothing is saved, so the page file on disk
        // is not replaced and PaginaGerada is false.
        if (Interrompido) {
            PaginaGerada = false;
        } else {
            Rodape();
            // Rodape closes the page with FinalizaPagina, so it must run before SalvaArquivo.
            html.SalvaArquivo(ArquivoPagina);
        }
    } catch (const std::exception& e) {
        PaginaGerada = false;
        MostraMensagem(kMsgErroProcessamento + QStringLiteral(" - ") + m_estagio, plat::exceptionText(e), false);
    }
    m_html = nullptr;
    // The composed lines are dropped once saved; m_linhas holds page text only during Compoe.
    m_linhas.clear();
    if (Observador) Observador->HabilitaInterromper(false);
    Status(0, QString());
    Status(1, QString());
}

// ---- Page pieces ---------------------------------------------------------------------------------------

void TnrvComposicaoCurriculo::Linha(const std::vector<TnrvCelula>& celulas)
{
    // Each row is written as its own one-row table. Separador and RegraSimples use the same
    // AbreTabela arguments, so every row and rule lines up with the others.
    m_html->AbreTabela(kCentro, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 90);
    m_html->AdicionaLinhaCelulas(celulas);
    m_html->FechaTabela();
}

void TnrvComposicaoCurriculo::Separador()
{
    m_html->AbreTabela(kCentro, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 90);
    // The separator is a horizontal-line cell coloured kBege; RegraSimples below is the same line
    // with no colour given.
    m_html->CelulaLinhaHorizontal(kBege, kCentro, QStringLiteral("hr"), 100);
    m_html->FechaTabela();
}

void TnrvComposicaoCurriculo::RegraSimples()
{
    m_html->AbreTabela(kCentro, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 90);
    m_html->CelulaLinhaHorizontal(QString(), kCentro, QStringLiteral("hr"), 100);
    m_html->FechaTabela();
}

void TnrvComposicaoCurriculo::Cabecalho(const QString& texto, const QString& ancora, const QString& alinhamento,
                                        bool separador)
{
    // TextoLink carries the anchor name. The index entries in SecaoIndice and SecaoProducao use
    // the same names: "Cadastro", "Produção Intelectual", and the group names.
    TnrvCelula c = celula(texto, 100, kAzulEscuro, kBranco, alinhamento);
    c.TextoLink = ancora;
    Linha({c});
    if (separador) Separador();
}

void TnrvComposicaoCurriculo::Subcabecalho(const QString& texto, const QString& alinhamento, bool separador)
{
    Linha({celula(texto, 100, kCinza, kAzulEscuro, alinhamento)});
    if (separador) Separador();
}

void TnrvComposicaoCurriculo::SecaoIndice()
{
    // The keywords go to IniciaPagina with the generator and the title; the researcher's name is
    // escaped before it enters the title.
    const QStringList palavras = {
        QStringLiteral("currículo"), QStringLiteral("curriculo"), QStringLiteral("curriculum"), QStringLiteral("cv"),
        QStringLiteral("vitae"), QStringLiteral("norva"), QStringLiteral("Norva"), QStringLiteral("NORVA"),
        QStringLiteral("ProQuorelPesquisador"), QStringLiteral("produção"), QStringLiteral("producao"),
        QStringLiteral("científica"), QStringLiteral("cientifica"), QStringLiteral("Brasil")};
    m_html->IniciaPagina(kGerador,
                         QStringLiteral("Currículo do ") + kLegendaSistema + QStringLiteral(" (") + H(NomeProfessor)
                             + QStringLiteral(")"),
                         palavras);
    Linha({celula(QStringLiteral("<b>Norva (Ano Base: ") + H(AnoBase) + QStringLiteral(")</b>"), 100, kBranco,
                  kAzulEscuro, kCentro)});
    RegraSimples();
    // The projects entry is listed only for the courses where Compoe runs the projects stage, so
    // the index never links to a section that was not written.
    QStringList itens = {QStringLiteral("\"Cadastro\" \"\"")};
    if (ProgramaPiloto()) itens << QStringLiteral("\"Projetos de Pesquisa\" \"\"");
    itens << QStringLiteral("\"Produção Intelectual\" \"\"") << QStringLiteral("\"Informações de Co-autores\" \"\"");
    m_html->TabelaIndice(0, 0, 5, 90, kCentro, kCentro, QStringLiteral("#cccccc"), QStringLiteral("b"), true, true,
                         QStringLiteral("Arial,Helvetica"), -2, itens);
    RegraSimples();
    m_html->QuebraLinha();
}

void TnrvComposicaoCurriculo::SecaoCadastro()
{
    Cabecalho(QStringLiteral("<b>Cadastro</b>"), QStringLiteral("Cadastro"), kCentro, true);
    // The researcher fields come from CarregaPesquisador. Every data value goes through H, while
    // the section's own tags are written unescaped.
    Cabecalho(QStringLiteral("<b>Pesquisador: <i>") + H(NomeProfessor) + QStringLiteral("</i></b>"), QString(),
              kEsquerda, true);
    Linha({rotulo(QStringLiteral("Programa:"), 12), valor(H(NomeCurso) + QStringLiteral(" - ") + H(NomeInstituicao), 88)});
    Linha({rotulo(H(RotuloDocumento), 12), valor(H(NumeroDocumento), 28), rotulo(QStringLiteral("País:"), 5),
           valor(H(PaisNascimento), 55)});
    Linha({rotulo(QStringLiteral("Abreviatura:"), 12), valor(H(NomeCitacao), 88)});
    TnrvCelula sexo = rotulo(QStringLiteral("Sexo:"), 12);
    // A single space as TextoLink on the "Sexo:" label cell.
    sexo.TextoLink = QStringLiteral(" ");
    QString nacionalidade;
    if (TipoNacionalidade == QLatin1String("B")) nacionalidade = QStringLiteral("Brasileira");
    else if (TipoNacionalidade == QLatin1String("E")) nacionalidade = QStringLiteral("Estrangeira");
    // A missing birth date leaves the year empty rather than inventing one.
    const QString ano = DataNascimento.isValid() ? DataNascimento.toString(QStringLiteral("yyyy")) : QString();
    Linha({sexo,
           valor(CodSexo == QLatin1String("M") ? QStringLiteral("Masculino") : QStringLiteral("Feminino"), 20),
           rotulo(QStringLiteral("Nacionalidade:"), 13), valor(nacionalidade, 18),
           rotulo(QStringLiteral("Ano de nascimento:"), 18), valor(ano, 19)});
    Separador();
}

void TnrvComposicaoCurriculo::SecaoTitulacao()
{
    // Uses only the first row. With no rows, the whole subsection, separators included, is left
    // out.
    const TTabelaLida& t = Sessao(m_dm.cdsFormacaoMaxima, QStringLiteral("Fl_Formacao_Maxima.cds"));
    if (t.NumLinhas() == 0) return;
    auto txt = [&](const char* campo) { return H(t.Texto(0, QString::fromLatin1(campo))); };
    Subcabecalho(QStringLiteral("<b><i>Titulação de Maior Nível</i></b>"), kEsquerda, false);
    Linha({rotulo(QStringLiteral("Nível:"), 21), valor(txt("DSC_NIVEL_FORM"), 20), rotulo(QStringLiteral("Ano:"), 5),
           valor(txt("ANO_TER_FORM"), 15), rotulo(QStringLiteral("Titulação na IES do Programa:"), 27),
           valor(t.Texto(0, QStringLiteral("TitulacaoIES")) == QLatin1String("1") ? QStringLiteral("Sim")
                                                                                   : QStringLiteral("Não"),
                 12)});
    Linha({rotulo(QStringLiteral("Área de Conhecimento:"), 21), valor(txt("NME_AREA_CONHEC"), 79)});
    Linha({rotulo(QStringLiteral("Instituição:"), 21),
           valor(txt("NME_INST") + QStringLiteral(" - ") + txt("SGL_INST") + QStringLiteral(" - ")
                     + H(BuscaDescricao(t.Valor(0, QStringLiteral("SGL_PAIS")), 4)),
                 79)});
    Separador();
    auto realizou = [&](const char* campo) {
        return t.Texto(0, QString::fromLatin1(campo)) == QLatin1String("1") ? QStringLiteral("Realizou")
                                                                            : QStringLiteral("Não realizou");
    };
    Linha({rotulo(QStringLiteral("Livre Docente:"), 21), valor(realizou("LivreDocencia"), 20),
           rotulo(QStringLiteral("Pós-Doutorado:"), 14), valor(realizou("PosDoutorado"), 45)});
    Separador();
}

void TnrvComposicaoCurriculo::SecaoTreinamento()
{
    const TTabelaLida& t = Sessao(m_dm.cdsTreinamento, QStringLiteral("En_Treinamento.cds"));
    // The subheading is written with the first row, so a table without rows leaves no trace on the
    // page.
    for (int l = 0; l < t.NumLinhas(); ++l) {
        if (l == 0) Subcabecalho(QStringLiteral("<b><i>Treinamento</i></b>"), kEsquerda, false);
        const QString anoInicio = t.Texto(l, QStringLiteral("ANO_INIC")), mesInicio = t.Texto(l, QStringLiteral("MES_INI"));
        const QString anoFim = t.Texto(l, QStringLiteral("ANO_FIM")), mesFim = t.Texto(l, QStringLiteral("MES_FIM"));
        QString inicio, fim = QStringLiteral("Atual");
        // The start is shown only when both its year and its month exist, and the end stays
        // "Atual" unless the end month exists. For example, month 3, year 2005, end month 12, end
        // year 2008 give "03/2005 a 12/2008". An end month without an end year gives "12/Atual",
        // and without a start both cells read "" and "Atual".
        if (!anoInicio.isEmpty() && !mesInicio.isEmpty()) {
            inicio = doisDigitos(mesInicio) + QLatin1Char('/') + anoInicio;
            if (!mesFim.isEmpty())
                fim = doisDigitos(mesFim) + QLatin1Char('/') + (anoFim.isEmpty() ? QStringLiteral("Atual") : anoFim);
        }
        Linha({rotulo(QStringLiteral("Período:"), 21), valor(H(inicio), 8), rotulo(QStringLiteral("a"), 2),
               valor(H(fim), 31), rotulo(QStringLiteral("Nível: "), 6),
               valor(H(BuscaDescricao(t.Valor(l, QStringLiteral("COD_NIVEL_FORM")), 5)), 32)});
        // The knowledge-area row appears only when type 2 finds a description for the code.
        const QString area = BuscaDescricao(t.Valor(l, QStringLiteral("COD_AREA_CONHEC")), 2);
        if (!area.isEmpty()) Linha({rotulo(QStringLiteral("Área de Conhecimento:"), 21), valor(H(area), 79)});
        Linha({rotulo(QStringLiteral("Instituição:"), 21),
               valor(H(t.Texto(l, QStringLiteral("NME_INST"))) + QStringLiteral(" - ")
                         + H(t.Texto(l, QStringLiteral("SGL_INST"))) + QStringLiteral(" - ")
                         + H(BuscaDescricao(t.Valor(l, QStringLiteral("SGL_PAIS")), 4)),
                     79)});
        Separador();
        // Pausa after each row lets a long list be interrupted; the rows already written stay on
        // the page.
        if (Pausa()) return;
    }
}

void TnrvComposicaoCurriculo::SecaoProjetos()
{
    m_html->QuebraLinha();
    Cabecalho(QStringLiteral("<b>Projetos de Pesquisa</b>"), QStringLiteral("Projetos de Pesquisa"), kCentro, true);
    // One block per project row: heading, situation and nature, student counts, an optional
    // description, then the team and the funders. The team and the funders are found by the
    // three-part key below, in the same column order.
    const TTabelaLida& prj = Sessao(m_dm.cdsPrjPPG, QStringLiteral("En_Projeto_PPG.cds"));
    const int total = prj.NumLinhas();
    const QString chaves = QStringLiteral("seq_atividade;seq_funcao_ativ;seq_projeto");
    for (int l = 0; l < total; ++l) {
        // On an interrupt the section stops here, and the projects not yet written are missing
        // from the page.
        if (Registro(l + 1, total)) return;
        auto txt = [&](const char* campo) { return prj.Texto(l, QString::fromLatin1(campo)); };
        // A null count reads as 0. The master's column shows NRO_MESTRADO_ACAD +
        // NRO_MESTRADO_PROFIS, so 2 and 1 show as 3.
        auto num = [&](const char* campo) {
            const QVariant v = prj.Valor(l, QString::fromLatin1(campo));
            return v.isNull() ? 0 : v.toInt();
        };
        Cabecalho(QStringLiteral("<b>Projeto: <i>") + H(txt("TXT_NOME_PROJETO")) + QStringLiteral("</i></b>"),
                  QString(), kEsquerda, true);
        std::vector<TnrvCelula> situacao = {rotulo(QStringLiteral("Situação:"), 12)};
        const QString sit = txt("TPO_SITUACAO");
        // A situation or nature code not listed adds no value cell, so that row is narrower than
        // 100.
        if (sit == QLatin1String("A")) situacao.push_back(valor(QStringLiteral("Em Andamento"), 27));
        else if (sit == QLatin1String("D")) situacao.push_back(valor(QStringLiteral("Desativado"), 27));
        else if (sit == QLatin1String("C")) situacao.push_back(valor(QStringLiteral("Concluído"), 27));
        situacao.push_back(rotulo(QStringLiteral("Natureza:"), 10));
        const QString nat = txt("TPO_NATUREZA");
        if (nat == QLatin1String("D")) situacao.push_back(valor(QStringLiteral("Desenvolvimento"), 31));
        else if (nat == QLatin1String("E")) situacao.push_back(valor(QStringLiteral("Extensão"), 31));
        else if (nat == QLatin1String("P")) situacao.push_back(valor(QStringLiteral("Pesquisa"), 31));
        else if (nat == QLatin1String("O")) situacao.push_back(valor(QStringLiteral("Outra"), 31));
        situacao.push_back(rotulo(QStringLiteral("Ano Início:"), 10));
        situacao.push_back(valor(H(txt("ANO_INIC")), 10));
        Linha(situacao);
        Linha({rotulo(QStringLiteral("Alunos Envolvidos:"), 20), rotulo(QStringLiteral("Graduação:"), 11),
               valor(QString::number(num("NRO_GRADUACAO")), 8), rotulo(QStringLiteral("Especialização:"), 15),
               valor(QString::number(num("NRO_ESPECIALIZACAO")), 9), rotulo(QStringLiteral("Mestrado:"), 10),
               valor(QString::number(num("NRO_MESTRADO_ACAD") + num("NRO_MESTRADO_PROFIS")), 7),
               rotulo(QStringLiteral("Doutorado:"), 11), valor(QString::number(num("NRO_DOUTORADO")), 9)});
        if (!prj.Nulo(l, QStringLiteral("DSC_PROJETO")))
            Linha({semAncora(rotulo(QStringLiteral("Descrição:"), 12)), semAncora(valor(H(txt("DSC_PROJETO")), 88))});
        Separador();

        // Values taken as stored, in the column order of chaves, so the look-up keys match the
        // ones the index built from the team and funder tables.
        const QVariantList chave = {prj.Valor(l, QStringLiteral("SEQ_ATIVIDADE")),
                                    prj.Valor(l, QStringLiteral("SEQ_FUNCAO_ATIV")),
                                    prj.Valor(l, QStringLiteral("SEQ_PROJETO"))};
        const TTabelaLida& equipe = Sessao(m_dm.cdsPrjEquipe, QStringLiteral("Re_Projeto_Equipe.cds"));
        const std::vector<int> membros = equipe.Busca(chaves, chave);
        if (!membros.empty()) {
            Subcabecalho(QStringLiteral("<b><i>Equipe</i></b>"), kEsquerda, false);
            auto linhaMembro = [&](const QString& nome, const QString& rotuloDoc, const QString& documento,
                                   const QString& pais) {
                Linha({rotulo(QString(), 2), valor(nome, 53), rotulo(QString(), 1), rotulo(rotuloDoc, 11),
                       valor(documento, 13), rotulo(QStringLiteral("País:"), 5), valor(pais, 15)});
            };
            // The researcher is always the first team line, shown as responsible with their own
            // document and country.
            linhaMembro(H(NomeProfessor) + QStringLiteral(" (Responsável)"), H(RotuloDocumento), H(NumeroDocumento),
                        H(PaisNascimento));
            const TTabelaLida& dados = Sessao(m_dm.cdsDadosEquipe, QStringLiteral("Fl_Coautor_Documento.cds"));
            // Each member's name, document and country come from Fl_Coautor_Documento, matched by
            // curriculum id and SEQ_COAUTOR. A member without a match gets empty cells. The label
            // reads "CPF:" only when the country text is exactly "Brasil"; any other text, empty
            // included, reads "Passaporte:".
            for (int m : membros) {
                const auto& achados = dados.Busca(QStringLiteral("nro_id_tarq;seq_coautor"),
                                                  {IdCurriculo, equipe.Valor(m, QStringLiteral("SEQ_COAUTOR"))});
                QString nome, documento, pais;
                if (!achados.empty()) {
                    const int d = achados.front();
                    nome = dados.Texto(d, QStringLiteral("Nme_CoAutor"));
                    documento = dados.Texto(d, QStringLiteral("Num_Documento"));
                    pais = dados.Texto(d, QStringLiteral("Dsc_PaisNascimento"));
                }
                linhaMembro(H(nome), pais == QLatin1String("Brasil") ? QStringLiteral("CPF:") : QStringLiteral("Passaporte:"),
                            H(documento), H(pais));
            }
            Separador();
        }

        const TTabelaLida& financ = Sessao(m_dm.cdsPrjFinanc, QStringLiteral("En_Projeto_Financiador.cds"));
        const std::vector<int> financiadores = financ.Busca(chaves, chave);
        if (!financiadores.empty()) {
            Subcabecalho(QStringLiteral("<b><i>Financiadores</i></b>"), kEsquerda, false);
            for (int f : financiadores) {
                // A funder without COD_INST is named from COD_INST_OUTRA with type 1, which falls
                // back on the institution table; otherwise COD_INST is looked up with type 0.
                const QString nome = financ.Nulo(f, QStringLiteral("COD_INST"))
                    ? BuscaDescricao(financ.Valor(f, QStringLiteral("COD_INST_OUTRA")), 1)
                    : BuscaDescricao(financ.Valor(f, QStringLiteral("COD_INST")), 0);
                const QString n = financ.Texto(f, QStringLiteral("TPO_NATUREZA"));
                QString natureza;
                if (n == QLatin1String("B")) natureza = QStringLiteral("Bolsa");
                else if (n == QLatin1String("A")) natureza = QStringLiteral("Auxílio Financeiro");
                else if (n == QLatin1String("R")) natureza = QStringLiteral("Remuneração");
                // Spacer cells with CorF set to the same kBege as their Cor, placed before the
                // name and before the nature label.
                TnrvCelula vazio1 = valor(QString(), 2), vazio2 = valor(QString(), 1);
                vazio1.CorF = vazio2.CorF = kBege;
                Linha({vazio1, valor(H(nome), 71), vazio2, rotulo(QStringLiteral("Natureza:"), 9), valor(natureza, 17)});
            }
            Separador();
        }
    }
}

void TnrvComposicaoCurriculo::SecaoProducao()
{
    m_html->QuebraLinha();
    Cabecalho(QStringLiteral("<b>Produção Intelectual</b>"), QStringLiteral("Produção Intelectual"), kCentro, false);
    m_html->TabelaIndice(0, 0, 4, 90, kCentro, kCentro, QStringLiteral("#cccccc"), QStringLiteral("b"), true, true,
                         QStringLiteral("Arial,Helvetica"), -2,
                         {QStringLiteral("\"Produção Bibliográfica\" \"\""), QStringLiteral("\"Produção Técnica\" \"\""),
                          QStringLiteral("\"Produção Artística/Cultural\" \"\""),
                          QStringLiteral("\"Demais Trabalhos\" \"\"")});

    // Rows come ordered by type code and title. That is why a group heading is needed only when
    // the first character of the type changes, and a subtitle only when the description changes.
    const TTabelaLida& prod = Sessao(m_dm.cdsProdIntelectualSelec, QStringLiteral("Fl_Producoes_Selecionadas.cds"),
                                     QStringLiteral("cod_tipo_producao;titulo_producao"));
    const int total = prod.NumLinhas();
    // Column numbers are resolved once, so the per-row reads skip the search by name.
    const int colSeq = prod.Coluna(QStringLiteral("seq_producao"));
    const int colTipo = prod.Coluna(QStringLiteral("cod_tipo_producao"));
    const QString kPrj = QStringLiteral("Re_Projeto_Producao.cds"), kArea = QStringLiteral("Re_Area_Producao_RH.cds"),
                  kPlv = QStringLiteral("Re_Plv_Chave_Producao_RH.cds"), kPlvNome = QStringLiteral("En_Plv_Chave.cds"),
                  kVinc = QStringLiteral("Fl_Vinculo_Trabalho_Conclusao.cds"),
                  kTese = QStringLiteral("En_Tese_Orientada_RH.cds"), kPrjNome = QStringLiteral("En_Projeto_PPG.cds");
    QString grupoAnterior, ultimoSubtitulo;
    for (int l = 0; l < total; ++l) {
        // On an interrupt the section stops, and the productions not yet written are missing from
        // the page.
        if (Registro(l + 1, total)) return;
        const QVariant seq = prod.Valor(l, colSeq);
        const QString tipo = prod.Valor(l, colTipo).toString();
        const QString g = tipo.left(1);
        // A group heading is written for the first row and at each change of the first character.
        // With types "111", "111", "121", "211", that gives "Produção Bibliográfica" once, then
        // "Produção Técnica" before "211".
        if (l == 0 || g != grupoAnterior) {
            QString grupo;
            if (g == QLatin1String("1")) grupo = QStringLiteral("Produção Bibliográfica");
            else if (g == QLatin1String("2")) grupo = QStringLiteral("Produção Técnica");
            else if (g == QLatin1String("3")) grupo = QStringLiteral("Produção Artística/Cultural");
            else grupo = QStringLiteral("Demais Trabalhos");
            m_html->QuebraLinha();
            Cabecalho(QStringLiteral("<b>") + grupo + QStringLiteral("</b>"), grupo, kCentro, true);
        }
        grupoAnterior = g;
        // Only bibliographic and technical productions get subtitles. With the types above, the
        // subtitles are "Artigos completos…" before the first row, "Trabalhos completos em
        // eventos" before "121", and "Softwares" plus a registration suffix before "211".
        if (g == QLatin1String("1") || g == QLatin1String("2")) {
            const QString descricao = DescricaoTipoProducao(seq, tipo);
            if (descricao != ultimoSubtitulo) {
                Subcabecalho(QStringLiteral("<b>") + descricao + QStringLiteral("</b>"), kCentro, true);
                ultimoSubtitulo = descricao;
            }
        }
        // The production's reference text, taken with type 8, is followed by ". ".
        Linha({semAncora(rotulo(QString(), 3)), semAncora(valor(H(BuscaDescricao(seq, 8)) + QStringLiteral(". "), 97))});

        // Writes one list row: an empty indent cell, the label and the escaped list ending in a
        // period, all at font -2.
        auto linhaLista = [&](const QString& rotuloTexto, const QString& lista) {
            Linha({rotulo(QString(), 5, -2), rotulo(rotuloTexto, 18, -2), valor(H(lista) + QLatin1Char('.'), 77, -2)});
        };
        // Projects linked to the production.
        {
            const TTabelaLida& rel = Sessao(m_dm.cdsPrjProducao, kPrj);
            const auto& linhas = rel.BuscaValor(QStringLiteral("seq_producao"), seq);
            if (!linhas.empty()) {
                // Project names come through cdsPrjPPG1, a second dataset on the same file as
                // cdsPrjPPG, which keeps its own cache entry. A link whose project is not found
                // adds an empty item to the list.
                const TTabelaLida& nomes = Sessao(m_dm.cdsPrjPPG1, kPrjNome);
                QStringList projetos;
                for (int r : linhas) {
                    const auto& p = nomes.Busca(QStringLiteral("SEQ_ATIVIDADE;SEQ_FUNCAO_ATIV;SEQ_PROJETO"),
                                                {rel.Valor(r, QStringLiteral("SEQ_ATIVIDADE")),
                                                 rel.Valor(r, QStringLiteral("SEQ_FUNCAO_ATIV")),
                                                 rel.Valor(r, QStringLiteral("SEQ_PROJETO"))});
                    projetos << (p.empty() ? QString() : nomes.Texto(p.front(), QStringLiteral("TXT_NOME_PROJETO")));
                }
                linhaLista(QStringLiteral("Projetos de Pesquisa:"), projetos.join(QStringLiteral("; ")));
            }
        }
        // Areas of knowledge.
        {
            const TTabelaLida& rel = Sessao(m_dm.cdsAreaProd, kArea);
            QStringList areas;
            // An area with no COD_AREA_CONHEC is named from COD_AREA_CONHEC_OUTRA with type 3;
            // otherwise type 2 is used. The row is written only when the joined text is not empty.
            for (int r : rel.BuscaValor(QStringLiteral("seq_producao"), seq)) {
                if (rel.Nulo(r, QStringLiteral("COD_AREA_CONHEC")))
                    areas << BuscaDescricao(rel.Valor(r, QStringLiteral("COD_AREA_CONHEC_OUTRA")), 3);
                else
                    areas << BuscaDescricao(rel.Valor(r, QStringLiteral("COD_AREA_CONHEC")), 2);
            }
            const QString texto = areas.join(QStringLiteral("; "));
            if (!texto.isEmpty()) linhaLista(QStringLiteral("Áreas de Conhecimento:"), texto);
        }
        // Keywords, in order of importance.
        {
            // The link table is loaded ordered by seq_importancia. Index row lists keep table
            // order, so the keywords come out most important first.
            const TTabelaLida& rel = Sessao(m_dm.cdsRePlvChave, kPlv, QStringLiteral("seq_importancia"));
            const auto& linhas = rel.BuscaValor(QStringLiteral("seq_producao"), seq);
            QStringList palavras;
            if (!linhas.empty()) {
                const TTabelaLida& nomes = Sessao(m_dm.cdsPlvChave, kPlvNome);
                for (int r : linhas) {
                    const auto& p = nomes.BuscaValor(QStringLiteral("seq_plv_chave"), rel.Valor(r, QStringLiteral("seq_plv_chave")));
                    palavras << (p.empty() ? QString() : nomes.Texto(p.front(), QStringLiteral("NME_PLV_CHAVE")));
                }
            }
            const QString texto = palavras.join(QStringLiteral("; "));
            if (!texto.isEmpty()) linhaLista(QStringLiteral("Palavras-chave:"), texto);
        }
        // Links to supervised theses.
        {
            const TTabelaLida& vinc = Sessao(m_dm.cdsVinculoTese, kVinc);
            const auto& linhas = vinc.BuscaValor(QStringLiteral("seq_producao"), seq);
            for (int r : linhas) {
                auto txt = [&](const char* campo) { return vinc.Texto(r, QString::fromLatin1(campo)); };
                auto nulo = [&](const char* campo) { return vinc.Nulo(r, QString::fromLatin1(campo)); };
                // Level "3" reads as an academic master's, "9" as a professional master's, and any
                // other code as a doctorate.
                const QString nivel = txt("COD_NIVEL_FORM");
                QString texto = nivel == QLatin1String("3") ? QStringLiteral("Mestrado Acadêmico")
                    : nivel == QLatin1String("9")           ? QStringLiteral("Mestrado profissionalizante")
                                                            : QStringLiteral("Doutorado");
                texto += QLatin1Char(',');
                // Only STA_CONCLUIDA equal to "Sim" counts as finished. For example, level 3,
                // "Sim", year 2010, institution and supervisor set, tpo_orientacao "O" and
                // STA_PROGRAMA "1" give "Mestrado Acadêmico, concluído em 2010 na … - … - …,
                // Orientado por …, realizado no próprio programa."
                if (txt("STA_CONCLUIDA") != QLatin1String("Sim")) texto += QStringLiteral(" não concluído");
                else if (nulo("ANO_CONCLUSAO")) texto += QStringLiteral(" concluído");
                else texto += QStringLiteral(" concluído em ") + txt("ANO_CONCLUSAO");
                if (!nulo("NME_INST"))
                    texto += QStringLiteral(" na ") + txt("NME_INST") + QStringLiteral(" - ") + txt("SGL_INST")
                        + QStringLiteral(" - ") + txt("PAIS_INST");
                if (!nulo("nme_orientador")) {
                    const TTabelaLida& teses = Sessao(m_dm.cdsTeseDissertacao, kTese);
                    // The thesis is found by its seq_producao equal to the link's seq_tese. Only
                    // tpo_orientacao "O" reads as supervised; a missing thesis row or any other
                    // value reads as co-supervised.
                    const auto& t = teses.BuscaValor(QStringLiteral("seq_producao"), vinc.Valor(r, QStringLiteral("seq_tese")));
                    const bool orientador = !t.empty() && teses.Texto(t.front(), QStringLiteral("tpo_orientacao")) == QLatin1String("O");
                    texto += (orientador ? QStringLiteral(", Orientado por ") : QStringLiteral(", Co-orientado por "))
                        + txt("nme_orientador");
                }
                texto += txt("STA_PROGRAMA") == QLatin1String("1") ? QStringLiteral(", realizado no próprio programa")
                                                                   : QStringLiteral(", realizado em outro programa");
                Linha({rotulo(QString(), 5, -1), rotulo(QStringLiteral("Vínculo com tese:"), 18, -2),
                       valor(H(texto) + QLatin1Char('.'), 77, -2)});
            }
        }
        // Each production ends with its own separator.
        Separador();
    }
}

void TnrvComposicaoCurriculo::SecaoCoautores()
{
    // Loaded ordered by nme_coautor, so the table lists co-authors alphabetically by that field.
    // With no rows, no heading is written either.
    const TTabelaLida& t = Sessao(m_dm.cdsInfCoAutor, QStringLiteral("Fl_Coautor_Documento.cds"), QStringLiteral("nme_coautor"));
    const int total = t.NumLinhas();
    if (total == 0) return;
    m_html->QuebraLinha();
    // The anchor is spelled as the index links to it: anchor names compare exactly.
    Cabecalho(QStringLiteral("<b>Informações de Co-Autores</b>"), QStringLiteral("Informações de Co-autores"), kCentro,
              true);
    auto titulo = [](const QString& texto, int tamanho, const QString& alinhamento) {
        return celula(texto, tamanho, kAzulEscuro, kBranco, alinhamento);
    };
    Linha({titulo(QStringLiteral("<b>Nome</b>"), 43, kEsquerda),
           titulo(QStringLiteral("<b>Citação Bibliográfica</b>"), 25, kEsquerda),
           titulo(QStringLiteral("<b>Documento</b>"), 12, kCentro),
           titulo(QStringLiteral("<b>País de Nascimento</b>"), 20, kCentro)});
    Separador();
    for (int l = 0; l < total; ++l) {
        if (Registro(l + 1, total)) return;
        // This lambda hides the file's celula helper inside the loop. It builds value cells at
        // font -2 from the named field, escaped, with the alignment of the matching title column.
        auto celula = [&](const char* campo, int tamanho, const QString& alinhamento) {
            TnrvCelula c = valor(H(t.Texto(l, QString::fromLatin1(campo))), tamanho, -2);
            c.Align = alinhamento;
            return c;
        };
        Linha({celula("nme_coautor", 43, kEsquerda), celula("nme_citacao_bibliografica", 25, kEsquerda),
               celula("num_documento", 12, kCentro), celula("dsc_paisnascimento", 20, kCentro)});
    }
    // A single separator closes the table, written only when every row was reached.
    Separador();
}

void TnrvComposicaoCurriculo::Rodape()
{
    m_html->QuebraLinha();
    // The footer cells split the width 60 + 40, with the date from Hoje() in dd/MM/yyyy form.
    // FinalizaPagina then closes the page before Compoe saves it.
    Linha({celula(QStringLiteral("Página gerada pelo sistema Pró-Quorel Professor"), 60, kCinza, kAzulRodape, kEsquerda,
                  -2),
           celula(QStringLiteral("atualizada em ") + Hoje().toString(QStringLiteral("dd/MM/yyyy")), 40, kCinza,
                  kAzulRodape, kDireita, -2)});
    m_html->FinalizaPagina();
}

// ---- Without a window ---------------------------------------------------------------------------------

bool ComporPaginaCurriculo(const QString& pastaSessao, const QString& pastaTabelas, const QString& arquivoSaida,
                           const TParametrosViewer* parametros)
{
    // Copies the parameters, or uses defaults when none are given, then sets the folders and the
    // output path. The datasets and their cache live only as long as this call.
    TParametrosViewer p = parametros ? *parametros : TParametrosViewer();
    p.PastaSessao = pastaSessao;
    p.PastaTabelas = pastaTabelas;
    TfnrvCPViewerDMPrincipal dm;
    TnrvComposicaoCurriculo c(dm, p);
    c.ArquivoPagina = arquivoSaida;
    // The curriculum id keys the look-ups by nro_id_tarq (types 1 and 3, and the team and
    // co-author data), so a missing id is taken from COD_RH when the general info has that column.
    if (c.IdCurriculo.isEmpty()) {
        try {
            const TTabelaLida& t = dm.Carrega(dm.cdsInfoGerais, c.PastaSessao, QStringLiteral("Fl_Info_Gerais.cds"));
            // TemCampo is checked first because Texto would throw for a missing column. A load
            // error is ignored here because CarregaInfoGerais reads the same file again and
            // reports it.
            if (t.NumLinhas() > 0 && t.TemCampo(QStringLiteral("COD_RH"))) c.IdCurriculo = t.Texto(0, QStringLiteral("COD_RH"));
        } catch (const std::exception&) {
            // CarregaInfoGerais below reports the unreadable file.
        }
    }
    c.CarregaInfoGerais();
    // The run starts without an interrupt pending. The result is whether Gerar saved the page to
    // arquivoSaida.
    c.Interrompido = false;
    c.Gerar();
    return c.PaginaGerada;
}
