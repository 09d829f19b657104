/*
 * Holds the shared machinery of an XML export run and the driver that runs it. TExecucaoXML
 * carries one run's state: the session and installation folders, production rules read lazily,
 * caches of session tables and of authorship ranges, the context of the attribute being written,
 * and the numbered error entries. GeraDocumentoXML creates seven writers derived from TCurriculo
 * in a fixed order, hands each one the run, and turns their failures into exceptions.
 * ExportaArquivoXML saves the document only when no error was counted. An error recorded through
 * RegistrarErro lets the run go on unless its category is Generico; a thrown error ends the run at
 * once.
 */
#include "export/uExpXMLNorvaClass.h"
#include "platform/Texto.h"

#include "store/uDexArmazem.h"
#include "export/uExpXMLDadosGerais.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

using plat::TClientDataSet;
using plat::TField;

namespace {

using plat::tr8;

// Whether a value converts to a 32-bit integer: a text must be a whole number (blanks around
// it allowed); numbers, dates and truth values always convert when they fit.
bool converteParaInteiro(const QVariant& v)
{
    // Decides by the stored type. A text is trimmed and parsed in base 10, so " 42 " passes while
    // "4.0" and "" fail. Int, Bool, dates and any other type fall to the default and pass.
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        bool ok = false;
        v.toString().trimmed().toInt(&ok, 10);
        return ok;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Accepts values that round into range: 2147483647.4 passes and 2147483647.5 fails; NaN
        // and infinities fail.
        return std::isfinite(d) && d >= double(std::numeric_limits<qint32>::min()) - 0.5
               && d < double(std::numeric_limits<qint32>::max()) + 0.5;
    }
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::UInt: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // UInt values above 2147483647 fail, as do 64-bit values outside the 32-bit range.
        return ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
    }
    default:
        return true;
    }
}

// The text a double quotation mark of any kind becomes in a checked text value.
QString semAspasDuplas(QString texto)
{
    const auto aspas = [](QChar c) { return c == QLatin1Char('"') || c == QChar(0x201C) || c == QChar(0x201D); };
    // The scan uses const iterators, so a text without quotes is returned before the non-const
    // loop below can detach it from its shared data.
    if (std::none_of(texto.cbegin(), texto.cend(), aspas)) return texto;
    for (QChar& c : texto)
        if (c == QLatin1Char('"') || c == QChar(0x201C) || c == QChar(0x201D)) c = QLatin1Char('\'');
    return texto;
}

QString caminhoNaPasta(const QString& pasta, const QString& arquivo)
{
    return plat::pathNoCase(plat::withSlash(pasta), arquivo);
}

TApresentadorErrosXML& apresentador()
{
    // One presenter for the whole program, created on first use and replaced through
    // DefineApresentadorErrosXML.
    static TApresentadorErrosXML a;
    return a;
}

} // namespace

// ---- Categories -----------------------------------------------------------------------------------

QString MensagemCategoria(TCategoriaErro categoria)
{
    switch (categoria) {
    case TCategoriaErro::ObrigatorioVazio:
        return tr8("Existem informações de caráter obrigatório que não foram preenchidas no CV-Vitrum:");
    case TCategoriaErro::NaoNumerico:
        return tr8("A informação abaixo não está compatível com o formado numérico esperado pelo QUOREL:");
    case TCategoriaErro::NaoAlfanumerico:
        return tr8("Existem informações do tipo alfanumérico que não foram preenchidas corretamente no CV-Vitrum:");
    case TCategoriaErro::FalhaProducoes:
    // FalhaProducoes and Generico share one message.
    case TCategoriaErro::Generico:
        return tr8("Ocorreu um erro durante o preenchimento das produções Intelectuais no arquivo XML.");
    }
    // Reached only for a value outside the enumeration, and gives a null text.
    return QString();
}

QString CabecalhoRelatorioErrosXML()
{
    // Opens html, body and an outer font, which RodapeRelatorioErrosXML closes; the red font
    // opened inside is closed here.
    return tr8("<html><body BGCOLOR=\"#FFFFFF\"><font size=2 face=\"Times New Roman\">")
           + tr8("<font color=\"#ff0000\">Não foi possível gerar o arquivo <b>XML</b> do ")
           + tr8("Sistema <b>Pró-Quorel Professor</b> devido aos ")
           + tr8("problemas listados a seguir. Por favor, corrija essas informações no ")
           + tr8("<b>CV-Vitrum</b> e execute novamente o <b>Pró-Quorel Professor</b>.</font><br>");
}

QString RodapeRelatorioErrosXML()
{
    return QStringLiteral("</font></body></html>");
}

QByteArray ArquivoRelatorioErrosXML(const QString& relatorio)
{
    const QString declaracao = QStringLiteral("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>");
    QString pagina = relatorio;
    // 6 is the length of "<html>", so the head goes right after the opening tag, as it does for
    // the text Relatorio gives. Any other text gets the head in front of it.
    if (pagina.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive)) pagina.insert(6, declaracao);
    else pagina.prepend(declaracao);
    // Encoded as UTF-8 to match the charset the head declares.
    return pagina.toUtf8();
}

bool ValorVazio(const QVariant& valor)
{
    // Only an invalid value or an empty string counts as empty; 0, false and a string of spaces do
    // not.
    if (!valor.isValid()) return true;
    return valor.metaType().id() == QMetaType::QString && valor.toString().isEmpty();
}

QString TextoValorXML(const QVariant& valor)
{
    if (!valor.isValid()) return QString();
    const TFormatosData& formatos = FormatosData();
    switch (valor.metaType().id()) {
    case QMetaType::QString:
        return valor.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        // Uses the shortest round-trip digits, then replaces the point with the platform's decimal
        // separator, or with the locale's when the platform's is unset. With a comma separator,
        // 2.5 gives "2,5".
        QString t = QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
        QChar separador = plat::FormatSettings().decimalSeparator;
        if (separador.isNull()) separador = QLocale().decimalPoint().at(0);
        return t.replace(QLatin1Char('.'), separador);
    }
    case QMetaType::QDate:
        return valor.toDate().toString(formatos.dataCurta);
    case QMetaType::QTime:
        return valor.toTime().toString(formatos.horaLonga);
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        const QString data = dt.date().toString(formatos.dataCurta);
        // A date-time at exactly midnight is written as its date alone.
        if (dt.time().msecsSinceStartOfDay() == 0) return data;
        return data + QLatin1Char(' ') + dt.time().toString(formatos.horaLonga);
    }
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return valor.toString();
    }
}

// ---- Rules ------------------------------------------------------------------------------------------

void TRegrasProducao::Carrega(const QString& arquivo)
{
    TClientDataSet tabela;
    tabela.LoadFromFile(arquivo);
    Carrega(tabela);
}

void TRegrasProducao::Carrega(plat::TDataSet& tabela)
{
    // Reloading replaces every rule, which invalidates any TRegra or TRegrasTipo pointer handed
    // out earlier.
    m_anos.clear();
    TField& ano = tabela.FieldByName(QStringLiteral("AnoBase"));
    TField& tipo = tabela.FieldByName(QStringLiteral("IdTipoProducao"));
    TField& atributo = tabela.FieldByName(QStringLiteral("LmpcAttrName"));
    TField& codigo = tabela.FieldByName(QStringLiteral("Codigo"));
    TField& obrigatorio = tabela.FieldByName(QStringLiteral("Obrigatorio"));
    TField& conteudo = tabela.FieldByName(QStringLiteral("TipoConteudo"));
    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
        if (ano.IsNull() || tipo.IsNull()) continue;
        bool ok = false;
        const int k = tipo.AsVariant().toInt(&ok);
        if (!ok) continue;
        const QString textoAno = ano.AsString();
        const int numeroAno = textoAno.toInt(&ok);
        // The year must be a canonical integer text: "2020" passes, while "02020" and "2020 " are
        // skipped because their numbers print differently.
        if (!ok || QString::number(numeroAno) != textoAno) continue;
        TRegrasTipo& regras = m_anos[numeroAno][k];
        const QVariant c = codigo.AsVariant();
        const int numero = c.isValid() ? c.toInt() : 0;
        // For duplicate rows the first one wins in both maps: the first code seen for an attribute
        // and the first rule seen for a code. A null Codigo maps the attribute to 0 but adds no
        // rule.
        if (!atributo.IsNull() && !regras.codigos.contains(atributo.AsString()))
            regras.codigos.insert(atributo.AsString(), numero);
        if (c.isValid() && !regras.regras.contains(numero))
            regras.regras.insert(numero, TRegra{numero, obrigatorio.AsString() == QLatin1String("S"), conteudo.AsString()});
    }
}

const TRegrasProducao::TRegrasTipo* TRegrasProducao::tipo(int ano, int tipo) const
{
    const auto a = m_anos.constFind(ano);
    if (a == m_anos.constEnd()) return nullptr;
    const auto t = a->constFind(tipo);
    // Gives null when either the year or the type is absent; otherwise the pointer points into
    // m_anos.
    return t == a->constEnd() ? nullptr : &*t;
}

int TRegrasProducao::Codigo(int ano, int tipoProducao, const QString& atributo) const
{
    const TRegrasTipo* t = tipo(ano, tipoProducao);
    // 0 stands for an unknown year, type or attribute.
    return t ? t->codigos.value(atributo, 0) : 0;
}

const TRegrasProducao::TRegra* TRegrasProducao::Regra(int ano, int tipoProducao, int codigo) const
{
    const TRegrasTipo* t = tipo(ano, tipoProducao);
    if (!t) return nullptr;
    const auto r = t->regras.constFind(codigo);
    return r == t->regras.constEnd() ? nullptr : &*r;
}

// ---- Tables of a run ------------------------------------------------------------------------------

TTabelaExportacao::TTabelaExportacao(const QString& caminho)
{
    m_tabela.LoadFromFile(caminho);
    m_vazia = m_tabela.IsEmpty();
}

TField& TTabelaExportacao::Campo(const QString& nome)
{
    // Tries m_camposPorTexto first, then m_campos, and calls FieldByName only for a name found in
    // neither. The field is stored in both, so the next call for that name is answered by the
    // first lookup.
    if (TField** f = m_camposPorTexto.Busca(0, nome)) return **f;
    const auto it = m_campos.constFind(nome);
    TField* f = it != m_campos.constEnd() ? *it : &m_tabela.FieldByName(nome);
    if (it == m_campos.constEnd()) m_campos.insert(nome, f);
    m_camposPorTexto.Guarda(0, nome, f);
    return *f;
}

void TIndiceProducao::Fecha()
{
    qint64 menor = 0, maior = -1;
    for (const auto& [p, v] : m_pares) {
        if (p < menor) menor = p;
        if (p > maior) maior = p;
    }
    // Dense when every key is non-negative and the largest is below four times the pair count plus
    // 1024. 100 pairs with keys up to 1000 give a 1001-slot vector; 100 pairs that include the key
    // 5000 go to the hash. With no pairs, the vector is dense and empty.
    m_denso = menor >= 0 && maior < qint64(m_pares.size()) * 4 + 1024;
    if (m_denso) {
        m_vetor.assign(std::size_t(maior + 1), -1);
        for (const auto& [p, v] : m_pares)
            if (m_vetor[std::size_t(p)] < 0) m_vetor[std::size_t(p)] = v;
    } else {
        m_hash.reserve(qsizetype(m_pares.size()));
        for (const auto& [p, v] : m_pares)
            if (!m_hash.contains(p)) m_hash.insert(p, v);
    }
    m_pares = {};
}

bool TTabelaExportacao::PosicionaProducao(const QVariant& seqProducao)
{
    // The index is built on the first call by one walk of the table; later calls only look the key
    // up and move the cursor.
    if (!m_indexada) {
        TField& seq = Campo(QStringLiteral("SEQ_PRODUCAO"));
        int linha = 0;
        for (m_tabela.First(); !m_tabela.Eof(); m_tabela.Next()) {
            // Row numbers start at 1, the numbering SetRecNo takes. Rows whose key is not a number
            // are not indexed, and for a key found on several rows the first row wins.
            ++linha;
            bool ok = false;
            const qlonglong chave = seq.AsVariant().toLongLong(&ok);
            if (ok) m_linhaPorProducao.Acrescenta(chave, linha);
        }
        m_linhaPorProducao.Fecha();
        m_indexada = true;
    }
    bool ok = false;
    const qlonglong chave = seqProducao.toLongLong(&ok);
    // An invalid, non-numeric or unknown key gives false without calling SetRecNo, although on the
    // first call the indexing walk has already moved the cursor to the end.
    if (!ok || !seqProducao.isValid()) return false;
    const int linha = m_linhaPorProducao.Busca(chave);
    if (linha < 0) return false;
    m_tabela.SetRecNo(linha);
    return true;
}

TExecucaoXML::TExecucaoXML(QString pastaSessao, QString pastaTabelas)
    : m_pastaSessao(std::move(pastaSessao)), m_pastaTabelas(std::move(pastaTabelas))
{
}

TExecucaoXML::~TExecucaoXML() = default;

void TExecucaoXML::DefineContexto(const QString& atributo, const QVariant& valor)
{
    m_erroProducao.Atributo = atributo;
    m_valorContexto = valor;
    m_valorPendente = true;
    // Clears any pending text, so completaValor formats this value rather than the text of an
    // earlier attribute.
    m_textoPendente = false;
}

void TExecucaoXML::DefineContextoTexto(const QString& atributo, QStringView texto, bool nulo)
{
    m_erroProducao.Atributo = atributo;
    m_valorPendente = false;
    m_valorContexto.clear();
    // resize keeps the buffer's room: no allocation per attribute.
    if (nulo) {
        m_textoContexto.resize(0);
        m_textoPendente = false;
        // A null text is settled at once as the <vazio> marker, and nothing is left pending.
        m_erroProducao.Valor = QStringLiteral("<vazio>");
        return;
    }
    m_textoContexto.resize(texto.size());
    // Copies into the reused buffer; an empty text only sets the size to zero.
    if (!texto.isEmpty()) std::memcpy(m_textoContexto.data(), texto.data(), std::size_t(texto.size()) * sizeof(QChar));
    m_textoPendente = true;
}

void TExecucaoXML::completaValor() const
{
    // The work deferred by DefineContexto and DefineContextoTexto happens here, so the value's
    // text is built only when completaValor runs. The pending flags and the error entry are
    // changed from within this const method.
    if (m_textoPendente) {
        m_textoPendente = false;
        // A copy: the buffer is reused for the next attribute.
        m_erroProducao.Valor = QString(m_textoContexto.constData(), m_textoContexto.size());
        if (m_erroProducao.Valor.isNull()) m_erroProducao.Valor = QString(QLatin1String(""));
    }
    if (!m_valorPendente) return;
    m_valorPendente = false;
    // An invalid value becomes the <vazio> marker; any other value becomes the text TextoValorXML
    // gives.
    m_erroProducao.Valor = m_valorContexto.isValid() ? TextoValorXML(m_valorContexto) : QStringLiteral("<vazio>");
    m_valorContexto.clear();
}

TExecucaoXML::TRegraAtributo TExecucaoXML::RegraAtributo(int tipo, const QString& atributo)
{
    // After the first request for a (type, attribute) pair, the answer comes from
    // m_regrasAtributo. Rules are always read for the fixed year kAnoRegrasProducao.
    if (const TRegraAtributo* r = m_regrasAtributo.Busca(tipo, atributo)) return *r;
    const TRegrasProducao& regras = Regras();
    TRegraAtributo r;
    r.codigo = regras.Codigo(kAnoRegrasProducao, tipo, atributo);
    // An unknown attribute gets code 0, and the rule looked up is then the one for code 0, if
    // there is one.
    r.regra = regras.Regra(kAnoRegrasProducao, tipo, r.codigo);
    const QString conteudo = r.regra ? r.regra->tipoConteudo : QString();
    // Codes 6 and 7 of kind 1 hold numbers although their rows say text.
    r.numerico = conteudo == QLatin1String("N")
                 || (conteudo == QLatin1String("S") && tipo == 1 && (r.codigo == 6 || r.codigo == 7));
    return m_regrasAtributo.Guarda(tipo, atributo, r);
}

QString TExecucaoXML::IncluirErro(const QString& mensagem)
{
    const TErroProducao& e = ErroProducao();
    // The entry is numbered with the current count and does not raise it. ContaErro raises the
    // count first, so the first entry reads "1)". Every piece taken from data is HTML-escaped.
    const QString texto = tr8("<br><hr size=\"2\" width=\"100%\">") + QString::number(m_erros)
                          + tr8(") <font color=\"#ff0000\"><b><i>") + mensagem.toHtmlEscaped() + tr8("</i></b></font><br>")
                          + tr8("<b>Título da Produção</b>: <font color=\"#3300cc\">") + e.Titulo.toHtmlEscaped()
                          + tr8("</font><br>") + tr8("<b>Tipo</b>: <font color=\"#3300cc\">") + e.Tipo.toHtmlEscaped()
                          + tr8("</font> <br>") + tr8("<b>Atributo</b>: <font color=\"#3300cc\">")
                          + e.Atributo.toHtmlEscaped() + tr8("</font> <br>")
                          + tr8("<b>Valor</b>: <font color=\"#3300cc\">") + e.Valor.toHtmlEscaped() + tr8("</font> <br>");
    m_entradas += texto;
    // The same entry kept as separate fields, for callers that show a list instead of the HTML.
    m_entradasTexto << TEntradaErroXML{m_erros, mensagem, e.Titulo, e.Tipo, e.Atributo, e.Valor};
    return texto;
}

QString TExecucaoXML::ContaErro(const QString& mensagem)
{
    ++m_erros;
    return IncluirErro(mensagem);
}

bool TExecucaoXML::RegistrarErro(TCategoriaErro categoria)
{
    const QString texto = ContaErro(MensagemCategoria(categoria));
    // Generico ends the run: the entry is recorded before the throw and the exception carries its
    // HTML text. Every other category returns and lets the writer go on.
    if (categoria == TCategoriaErro::Generico) throw EGenerico(texto);
    return true;
}

QString TExecucaoXML::Relatorio() const
{
    // With no entries the result is a null text, not an empty page.
    if (m_entradas.isEmpty()) return QString();
    return CabecalhoRelatorioErrosXML() + m_entradas + RodapeRelatorioErrosXML();
}

const TRegrasProducao& TExecucaoXML::Regras()
{
    if (!m_regrasLidas) {
        // The flag is set before the attempt, so a failed read is never retried: the failure text
        // is kept and every later call throws it again.
        m_regrasLidas = true;
        const QString arquivo = QString::fromLatin1(kArquivoRegrasProducao);
        try {
            TClientDataSet tabela;
            CarregaTabelaInstalacao(tabela, m_pastaTabelas, arquivo);
            auto regras = std::make_unique<TRegrasProducao>();
            regras->Carrega(tabela);
            m_regras = std::move(regras);
        } catch (const std::exception& e) {
            m_falhaRegras = plat::exceptionText(e);
        }
    }
    if (!m_regras) throw plat::Exception(m_falhaRegras);
    return *m_regras;
}

TExecucaoXML::TCarga& TExecucaoXML::carga(const QString& pasta, const QString& arquivo)
{
    // Checks the two most recent requests first, by exact folder and name, before building the
    // lower-cased key; a hit leaves the slots unchanged.
    for (const TUltima& u : m_ultimas)
        if (u.carga && u.arquivo == arquivo && u.pasta == pasta) return *u.carga;
    // The map key ignores case, so names that differ only in case share one entry.
    const QString chave = (plat::withSlash(pasta) + arquivo).toLower();
    auto it = m_tabelas.find(chave);
    if (it == m_tabelas.end()) {
        TCarga nova;
        const QString caminho = plat::resolveNoCase(plat::withSlash(pasta), arquivo);
        // A missing file and a file that fails to load are each recorded once and never retried;
        // ausente tells the two apart for TabelaSessaoOpcional.
        if (caminho.isEmpty()) {
            nova.ausente = true;
            nova.falha = tr8("O arquivo %1 não foi encontrado.").arg(plat::withSlash(pasta) + arquivo);
        } else {
            try {
                nova.tabela = std::make_unique<TTabelaExportacao>(plat::withSlash(pasta) + caminho);
            } catch (const std::exception& e) {
                nova.falha = plat::exceptionText(e);
            }
        }
        it = m_tabelas.emplace(chave, std::move(nova)).first;
    }
    TUltima& u = m_ultimas[m_proximaUltima];
    // The slots are filled in turn, 0 then 1 then 0, so the two latest lookups that reached the
    // map are remembered.
    m_proximaUltima = (m_proximaUltima + 1) % 2;
    u = TUltima{pasta, arquivo, &it->second};
    return it->second;
}

TTabelaExportacao& TExecucaoXML::TabelaSessao(const QString& pasta, const QString& arquivo)
{
    TCarga& c = carga(pasta, arquivo);
    // Both a missing file and one that failed to load throw the recorded text.
    if (!c.tabela) throw plat::Exception(c.falha);
    return *c.tabela;
}

TTabelaExportacao* TExecucaoXML::TabelaSessaoOpcional(const QString& pasta, const QString& arquivo)
{
    TCarga& c = carga(pasta, arquivo);
    // Only a missing file gives null; a file that exists but failed to load still throws.
    if (c.ausente) return nullptr;
    if (!c.tabela) throw plat::Exception(c.falha);
    return c.tabela.get();
}

const QString& TExecucaoXML::Texto8(const char* texto)
{
    auto it = m_textos8.find(texto);
    // Each key is converted from UTF-8 once, and the stored text is returned on later calls.
    if (it == m_textos8.end()) it = m_textos8.emplace(texto, QString::fromUtf8(texto)).first;
    return it->second;
}

std::span<const TAutoria> TExecucaoXML::Autorias(const QString& pasta, const QVariant& seqProducao)
{
    // While the folder stays the same, the entry of the last folder asked for is reused without a
    // map lookup.
    if (!m_ultimasAutorias || pasta != m_pastaAutorias) {
        m_ultimasAutorias = &m_autorias[plat::withSlash(pasta)];
        m_pastaAutorias = pasta;
    }
    TCargaAutorias& carga = *m_ultimasAutorias;
    if (!carga.lida) {
        // The entry is marked read before loading, so a failure is recorded once and thrown again
        // on every later call for that folder.
        carga.lida = true;
        try {
            TClientDataSet tabela;
            tabela.LoadFromFile(caminhoNaPasta(pasta, QStringLiteral("RE_CoAutor_Producao_RH.cds")));
            TField& producao = tabela.FieldByName(QStringLiteral("SEQ_PRODUCAO"));
            TField& coautor = tabela.FieldByName(QStringLiteral("SEQ_COAUTOR"));
            TField& ordem = tabela.FieldByName(QStringLiteral("SEQ_ORDEM_AUTORIA"));
            // All rows in one vector, those of a production side by side in stored order,
            // rather than a vector per production.
            std::vector<qint64> producoes;
            std::vector<TAutoria> lidas;
            producoes.reserve(std::size_t(tabela.RecordCount()));
            lidas.reserve(std::size_t(tabela.RecordCount()));
            for (tabela.First(); !tabela.Eof(); tabela.Next()) {
                bool ok = false;
                const qlonglong p = producao.AsVariant().toLongLong(&ok);
                // A row is kept only when its production key is numeric and its co-author key is
                // numeric and above zero.
                if (!ok || producao.IsNull()) continue;
                const QVariant c = coautor.AsVariant();
                bool numero = false;
                const qlonglong n = c.toLongLong(&numero);
                if (!c.isValid() || !numero || n <= 0) continue;
                TAutoria a;
                a.idAutor = qint32(c.toInt());
                const QVariant o = ordem.AsVariant();
                a.ordemVazia = ValorVazio(o);
                // The order is either an Int as stored or a trimmed text parsed as a number. " 3 "
                // gives 3, while "3a" leaves ordemValida false and keeps "3a" in ordemTexto. An
                // empty order sets ordemVazia and nothing else.
                if (!a.ordemVazia) {
                    if (o.metaType().id() == QMetaType::Int) {
                        a.ordemAutor = o.toInt();
                        a.ordemValida = true;
                    } else {
                        a.ordemAutor = o.toString().trimmed().toInt(&a.ordemValida);
                        if (!a.ordemValida) a.ordemTexto = o.toString();
                    }
                }
                producoes.push_back(p);
                lidas.push_back(std::move(a));
            }
            // The file keeps a production's rows together as a rule; otherwise they are put
            // together, each production's in stored order.
            if (std::is_sorted(producoes.begin(), producoes.end())) {
                carga.linhas = std::move(lidas);
            } else {
                std::vector<std::uint32_t> ordemLinhas(lidas.size());
                for (std::size_t i = 0; i < ordemLinhas.size(); ++i) ordemLinhas[i] = std::uint32_t(i);
                std::stable_sort(ordemLinhas.begin(), ordemLinhas.end(),
                                 [&producoes](std::uint32_t x, std::uint32_t y) { return producoes[x] < producoes[y]; });
                std::vector<qint64> ordenadas(producoes.size());
                carga.linhas.reserve(lidas.size());
                for (std::size_t i = 0; i < ordemLinhas.size(); ++i) {
                    ordenadas[i] = producoes[ordemLinhas[i]];
                    carga.linhas.push_back(std::move(lidas[ordemLinhas[i]]));
                }
                producoes = std::move(ordenadas);
            }
            // Each run of equal keys becomes one range (start, count), and the index maps the key
            // to the range's position: keys 3, 7, 7 give the ranges (0, 1) and (1, 2).
            for (std::size_t i = 0, inicio = 0; i < producoes.size(); ++i)
                if (i + 1 == producoes.size() || producoes[i + 1] != producoes[i]) {
                    carga.porProducao.Acrescenta(producoes[i], int(carga.faixas.size()));
                    carga.faixas.emplace_back(inicio, i + 1 - inicio);
                    inicio = i + 1;
                }
            carga.porProducao.Fecha();
        } catch (const std::exception& e) {
            carga.falhou = true;
            carga.falha = plat::exceptionText(e);
            // Partial results are dropped, so a folder that failed holds nothing.
            carga.porProducao = TIndiceProducao();
            carga.faixas.clear();
            carga.linhas.clear();
        }
    }
    if (carga.falhou) throw plat::Exception(carga.falha);
    bool ok = false;
    const qlonglong p = seqProducao.toLongLong(&ok);
    // A missing or non-numeric key, or a production without rows, gives an empty span; otherwise
    // the result is a view into the folder's cached rows.
    if (!ok || !seqProducao.isValid()) return {};
    const int faixa = carga.porProducao.Busca(p);
    if (faixa < 0) return {};
    return std::span<const TAutoria>(carga.linhas).subspan(carga.faixas[std::size_t(faixa)].first,
                                                           carga.faixas[std::size_t(faixa)].second);
}

TXMLNode TExecucaoXML::ProducaoIntelectual(const IXMLQuorel_docente& raiz)
{
    // The node is cached and fetched again only when it is unset or belongs to a different
    // document than the root's.
    if (m_producaoIntelectual.IsNull() || !(m_producaoIntelectual.OwnerDocument() == raiz.OwnerDocument()))
        m_producaoIntelectual = raiz.Get_producao_intelectual();
    return m_producaoIntelectual;
}

// ---- Writers ----------------------------------------------------------------------------------------

std::unique_ptr<TClientDataSet> TCurriculo::AbreTabela(const QString& arquivo) const
{
    // Each call loads a new copy owned by the caller, from the writer's session folder, matching
    // the file name regardless of case.
    auto tabela = std::make_unique<TClientDataSet>();
    tabela->LoadFromFile(caminhoNaPasta(Pasta, arquivo));
    return tabela;
}

std::unique_ptr<TClientDataSet> TCurriculo::AbreTabelaInstalacao(const QString& arquivo) const
{
    auto tabela = std::make_unique<TClientDataSet>();
    // Installation tables come from the run's tables folder, not from the session folder.
    CarregaTabelaInstalacao(*tabela, Execucao.PastaTabelas(), arquivo);
    return tabela;
}

void TProducoes::GerarProducoes(IXMLQuorel_docente raiz)
{
    (void)raiz;
}

void TProducoes::PrepararContexto(const QString& atributo, const QVariant& valor)
{
    Execucao.DefineContexto(atributo, valor);
    const TExecucaoXML::TRegraAtributo r = Execucao.RegraAtributo(Execucao.TipoContexto(), atributo);
    // The check uses the rule of the context's type, TipoContexto. ErroRegistrado tells
    // AtribuirValor that this empty value has already been reported.
    if (r.regra && r.regra->obrigatorio && ValorVazio(valor)) {
        Execucao.RegistrarErro(TCategoriaErro::ObrigatorioVazio);
        ErroRegistrado = true;
    }
}

void TProducoes::PrepararContextoTexto(const QString& atributo, QStringView texto, bool nulo)
{
    Execucao.DefineContextoTexto(atributo, texto, nulo);
    const TExecucaoXML::TRegraAtributo r = Execucao.RegraAtributo(Execucao.TipoContexto(), atributo);
    // A null text and an empty one both count as empty here.
    if (r.regra && r.regra->obrigatorio && (nulo || texto.isEmpty())) {
        Execucao.RegistrarErro(TCategoriaErro::ObrigatorioVazio);
        ErroRegistrado = true;
    }
}

void TProducoes::AtribuirValor(TXMLNode elemento, const QString& atributo, const QVariant& valor)
{
    // Reset before PrepararContexto, so the flag reflects only this attribute.
    ErroRegistrado = false;
    PrepararContexto(atributo, valor);

    const int tipo = elemento.TipoProducao();
    const TExecucaoXML::TRegraAtributo r = Execucao.RegraAtributo(tipo, atributo);
    const bool vazio = ValorVazio(valor);
    // A second check under the element's own type. Even when both types require the attribute, an
    // empty value is reported once.
    if (r.regra && r.regra->obrigatorio && vazio && !ErroRegistrado)
        Execucao.RegistrarErro(TCategoriaErro::ObrigatorioVazio);

    ErroRegistrado = false;
    // Numeric rules are checked only on a non-empty value, and recording an error does not stop
    // the attribute from being written below.
    if (!vazio && r.numerico && !converteParaInteiro(valor)) Execucao.RegistrarErro(TCategoriaErro::NaoNumerico);

    // An invalid value writes no attribute at all. A string has its double quotes turned into
    // single ones, an Int is written as a number, and anything else is written as the text
    // TextoValorXML gives.
    if (!valor.isValid()) return;
    if (valor.metaType().id() == QMetaType::QString)
        elemento.SetAttribute(atributo, semAspasDuplas(valor.toString()));
    else if (valor.metaType().id() == QMetaType::Int)
        elemento.SetAttribute(atributo, qint32(valor.toInt()));   // the same digits, no text made
    else
        elemento.SetAttribute(atributo, TextoValorXML(valor));
}

void TProducoes::AtribuirTexto(TXMLNode elemento, const QString& atributo, QStringView texto, bool nulo)
{
    // AtribuirValor for QVariant(texto) (or a null QVariant), step by step.
    const bool vazio = nulo || texto.isEmpty();
    Execucao.DefineContextoTexto(atributo, texto, nulo);
    const TExecucaoXML::TRegraAtributo contexto = Execucao.RegraAtributo(Execucao.TipoContexto(), atributo);
    // A local flag stands in for ErroRegistrado, which this method only clears.
    bool registrado = false;
    if (contexto.regra && contexto.regra->obrigatorio && vazio) {
        Execucao.RegistrarErro(TCategoriaErro::ObrigatorioVazio);
        registrado = true;
    }
    const TExecucaoXML::TRegraAtributo r = Execucao.RegraAtributo(elemento.TipoProducao(), atributo);
    if (r.regra && r.regra->obrigatorio && vazio && !registrado) Execucao.RegistrarErro(TCategoriaErro::ObrigatorioVazio);
    ErroRegistrado = false;
    if (!vazio && r.numerico) {
        bool ok = false;
        // The same test as the string case of converteParaInteiro: trimmed, base 10, 32-bit.
        [[maybe_unused]] const int numero = texto.trimmed().toInt(&ok, 10);
        if (!ok) Execucao.RegistrarErro(TCategoriaErro::NaoNumerico);
    }
    // A null text writes nothing, while an empty but non-null text writes an empty attribute.
    if (nulo) return;
    const auto aspas = [](QChar c) { return c == QLatin1Char('"') || c == QChar(0x201C) || c == QChar(0x201D); };
    // The view is written directly; only a text that holds a double quote is copied into a
    // QString.
    if (std::none_of(texto.begin(), texto.end(), aspas))
        elemento.SetAttribute(atributo, texto);
    else
        elemento.SetAttribute(atributo, semAspasDuplas(texto.toString()));
}

// ---- Driver -----------------------------------------------------------------------------------------

namespace {

// The entry of a run-ending failure as plain text, for the message the user sees.
QString textoSimplesEntrada(const TExecucaoXML& execucao, const QString& mensagem)
{
    const TErroProducao& e = execucao.ErroProducao();
    // The plain-text twin of the entry IncluirErro builds, numbered with the current count.
    return QStringLiteral("%1) %2\n").arg(execucao.Erros()).arg(mensagem) + tr8("Título da Produção: ") + e.Titulo
           + tr8("\nTipo: ") + e.Tipo + tr8("\nAtributo: ") + e.Atributo + tr8("\nValor: ") + e.Valor;
}

std::unique_ptr<TCurriculo> criaEscritor(int posicao, TExecucaoXML& execucao)
{
    // Positions 0 to 5 match the entries of kElementos in GeraDocumentoXML; every other position
    // gives the productions writer.
    switch (posicao) {
    case 0: return std::make_unique<TQuorelDocente>(execucao);
    case 1: return std::make_unique<TDadosPessoais>(execucao);
    case 2: return std::make_unique<TFormacao>(execucao);
    case 3: return std::make_unique<TOutraAtuacao>(execucao);
    case 4: return std::make_unique<TAtividadeTreinamento>(execucao);
    case 5: return std::make_unique<TCoAutores>(execucao);
    default: return std::make_unique<TProducoes>(execucao);
    }
}

template <class E>
[[noreturn]] void terminaComCategoria(TExecucaoXML& execucao, TCategoriaErro categoria)
{
    const QString mensagem = MensagemCategoria(categoria);
    // The entry is counted and recorded before the throw. The exception keeps the caught type, so
    // callers can still tell the categories apart.
    execucao.ContaErro(mensagem);
    throw E(textoSimplesEntrada(execucao, mensagem));
}

} // namespace

IXMLQuorel_docente GeraDocumentoXML(TExecucaoXML& execucao, bool paraGravar)
{
    static const char* const kElementos[] = {"quorel_docente", "dados_pessoais", "formacao", "outra_atuacao",
                                             "atividade_treinamento", "co_autores"};
    IXMLQuorel_docente raiz = paraGravar ? NewQuorel_docenteParaGravar() : NewQuorel_docente();
    // Seven writers run in turn, each one new and given the session folder; any exception leaves
    // the later writers unrun.
    for (int posicao = 0; posicao <= 6; ++posicao) {
        std::unique_ptr<TCurriculo> escritor = criaEscritor(posicao, execucao);
        escritor->Pasta = execucao.PastaSessao();
        try {
            escritor->Gerar(raiz);
        } catch (const EAtributoObrigatorioVazio&) {
            terminaComCategoria<EAtributoObrigatorioVazio>(execucao, TCategoriaErro::ObrigatorioVazio);
        } catch (const EAtributoNaoEhNumerico&) {
            terminaComCategoria<EAtributoNaoEhNumerico>(execucao, TCategoriaErro::NaoNumerico);
        } catch (const EAtributoNaoEhString&) {
            terminaComCategoria<EAtributoNaoEhString>(execucao, TCategoriaErro::NaoAlfanumerico);
        } catch (const std::exception& e) {
            const QString detalhes = plat::exceptionText(e);
            // Positions 0 to 5 index kElementos to name the failing element and add no entry. A
            // failure of the productions writer at position 6 is first counted as an entry.
            if (posicao < 6)
                throw EExportacaoXML(tr8("Ocorreu um erro ao gerar o elemento %1 do arquivo XML.")
                                         .arg(QLatin1String(kElementos[posicao])),
                                     detalhes);
            const QString mensagem = MensagemCategoria(TCategoriaErro::FalhaProducoes);
            execucao.ContaErro(mensagem);
            throw EExportacaoXML(textoSimplesEntrada(execucao, mensagem), detalhes);
        }
    }
    // The encoding is set only after every writer has finished.
    raiz.OwnerDocument()->SetEncoding(QStringLiteral("ISO-8859-1"));
    return raiz;
}

TResultadoExportacaoXML ExportaArquivoXML(const QString& pastaSessao, const QString& pastaTabelas,
                                          const QString& nomeArquivo)
{
    IXMLQuorel_docente raiz;
    TResultadoExportacaoXML resultado;
    {
        // The run's tables are released before the file's text is made (a smaller peak), and
        // the document, the largest thing a run holds, is released last.
        TExecucaoXML execucao(pastaSessao, pastaTabelas);
        raiz = GeraDocumentoXML(execucao, true);
        resultado.erros = execucao.Erros();
        resultado.falhaTabela = execucao.FalhaRegras();
        // Any counted error returns the report and leaves the file unwritten; exceptions from
        // GeraDocumentoXML pass through uncaught.
        if (resultado.erros != 0) {
            resultado.relatorio = execucao.Relatorio();
            resultado.entradas = execucao.Entradas();
            resultado.lista = execucao.EntradasTexto();
            return resultado;
        }
    }
    raiz.OwnerDocument()->SaveToFile(nomeArquivo);
    resultado.gravado = true;
    return resultado;
}

TResultadoExportacaoXML GerarArquivoXML(const QString& NomeArquivo)
{
    TResultadoExportacaoXML resultado;
    {
        plat::HourGlass ampulheta;
        const TDexAmbiente& ambiente = Ambiente();
        // An XML subfolder is created under the recording folder when that folder is set; the file
        // itself goes to NomeArquivo as given.
        if (!ambiente.pastaGravacao.isEmpty()) QDir().mkpath(plat::withSlash(ambiente.pastaGravacao) + QStringLiteral("XML"));
        resultado = ExportaArquivoXML(ambiente.pastaSessao, ambiente.pastaTabelas, NomeArquivo);
    }
    // The presenter runs after the hourglass is gone, and only when errors were counted and a
    // presenter is set; a thrown failure skips it.
    if (resultado.erros != 0 && apresentador()) apresentador()(resultado);
    return resultado;
}

TApresentadorErrosXML DefineApresentadorErrosXML(TApresentadorErrosXML novo)
{
    // Hands back the previous presenter so the caller can put it back later.
    TApresentadorErrosXML anterior = std::move(apresentador());
    apresentador() = std::move(novo);
    return anterior;
}
