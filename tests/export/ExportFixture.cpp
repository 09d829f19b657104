/*
 * Builds a throwaway session on disk for the export tests and reads back what the export wrote.
 * Sessao owns a temporary directory holding a tables folder with a session folder inside it. Its
 * constructor seeds one professor's general rows and registers the production tables as empty;
 * tests then edit rows through linhas(), producao(), detalhe() and autoria(). grava() must run
 * before exporta() so the writer finds the files, and gravaTabela turns each row list into a
 * catalogue-shaped client data set file. The reading helpers walk the loaded document, run XSD
 * validation and flatten the HTML report into comparable strings.
 */
#include "ExportFixture.h"

#include "store/uDexCatalogo.h"
#include "export/XsdValidation.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QRegularExpression>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace exportfixture {

using plat::TClientDataSet;

std::vector<Regra> regrasPadrao()
{
    std::vector<Regra> regras;
    // Only elements of the Production shape get rules, and the code counter restarts at 1 for each
    // of them. An element with nome_producao, ano_producao and one Integer attribute gets codes 1,
    // 2, 3, mandatory S, S, N and content S, S, N.
    for (const quorel::ElementDecl* e : quorel::allElements()) {
        if (e->shape != quorel::Shape::Production) continue;
        int codigo = 0;
        // The attribute array ends at the entry whose name is null.
        for (const quorel::AttrDecl* a = e->attributes; a->name; ++a) {
            const QString nome = QString::fromLatin1(a->name);
            const bool obrigatorio = nome == QLatin1String("nome_producao") || nome == QLatin1String("ano_producao");
            regras.push_back({QStringLiteral("2003"), e->kind, nome, ++codigo, obrigatorio ? "S" : "N",
                              a->type == quorel::AttrType::Integer ? "N" : "S"});
        }
    }
    return regras;
}

void gravaTabela(const QString& pasta, const QString& tabela, const std::vector<Linha>& linhas)
{
    // The catalogue definition supplies both the column layout and the file name, so a row field
    // missing from that layout fails at FieldByName rather than adding a column.
    const dexcat::TTabela& def = dexcat::Tabela(tabela);
    TClientDataSet t;
    dexcat::CriaTabela(t, def);
    for (const Linha& linha : linhas) {
        t.Append();
        for (const auto& [campo, valor] : linha)
            if (valor.isValid()) t.FieldByName(campo).SetAsVariant(valor);
        t.Post();
    }
    // An empty row list still writes a file with the full layout and no records.
    t.SaveToFile(plat::withSlash(pasta) + def.arquivo);
}

Sessao::Sessao()
{
    // Both paths end in a slash because later code builds file paths by plain concatenation.
    m_tabelas = m_dir.path() + QStringLiteral("/Tabelas/");
    m_sessao = m_tabelas + QStringLiteral("MariaSILVA_31004016002P7_2003/");
    // mkpath creates the tables folder and the session folder in one call.
    QDir().mkpath(m_sessao);
    m_regras = regrasPadrao();
    m_paises = {{QStringLiteral("Brasil"), QStringLiteral("BR")},
                {QStringLiteral("Argentina"), QStringLiteral("AR")},
                {QString::fromUtf8("França"), QStringLiteral("FR")},
                {QString::fromUtf8("Côte d'Ivoire"), QStringLiteral("CM")},
                {QStringLiteral("Atlantida"), QString(QLatin1String(""))}};

    linhas(QStringLiteral("Fl_Info_Gerais")) = {
        {{"COD_CURSO", "31004016"}, {"COD_INST", "000000008841"}, {"COD_RH", "7730512946"}, {"ANO_BASE", "2003"},
         {"NME_CURSO", QString::fromUtf8("Ciência da Computação")},
         {"NME_INST", "Universidade Federal do Vale das Anhumas"}, {"NME_RH", "Maria Clara da Silva"},
         {"SEQ_ATIVIDADE", 2}, {"SEQ_FUNCAO_ATIV", 4}, {"COD_CURSO_NORVA", "31004016002P7"}}};
    linhas(QStringLiteral("En_Recurso_Humano")) = {
        {{"NRO_ID_TARQ", "7730512946813827"}, {"NME_RH", "Maria Clara da Silva"},
         {"NME_CITACAO_BIBLIOG", "SILVA, M. C."}, {"CPF_RH", "11144477735"}, {"TXT_EMAIL", "maria@ufva.br"},
         {"TPO_NACIONALIDADE", "B"}, {"COD_SEXO", "F"}, {"DTA_NASC", QDateTime(QDate(1961, 4, 23), QTime(0, 0))},
         {"DSC_ABREV", "BRASIL"}}};
    linhas(QStringLiteral("Fl_Formacao_Maxima")) = {
        {{"NRO_ID_TARQ", "7730512946813827"}, {"COD_NIVEL_FORM", "4"}, {"ANO_TER_FORM", "1994"},
         {"NME_INST", "Universidade de Campinas"}, {"SGL_INST", "UNICAMP"}, {"COD_AREA_CONHEC", "10300007"},
         {"PosDoutorado", "1"}, {"LivreDocencia", "0"}, {"dsc_pais", "Brasil"}}};
    // Calling linhas() on its own creates an empty entry. grava() writes only tables present in
    // m_linhas, so without these calls the tables would have no file at all instead of an empty
    // one.
    linhas(QStringLiteral("Fl_Outra_Atuacao"));
    linhas(QStringLiteral("En_Treinamento"));
    linhas(QStringLiteral("Fl_Producoes_Selecionadas"));
    linhas(QStringLiteral("Re_CoAutor_Producao_RH"));
    linhas(QStringLiteral("En_CoAutor"));
    linhas(QStringLiteral("En_Producao_Cientif_Tecnol"));
    linhas(QStringLiteral("En_Artigo_Trabalho_RH"));
    linhas(QStringLiteral("En_Livro_Capitulo_RH"));
    linhas(QStringLiteral("En_Produto_Processo_RH"));
    linhas(QStringLiteral("En_Artistica_Demais"));
    linhas(QStringLiteral("Producao_EdicaoAnais"));
}

std::vector<Linha>& Sessao::linhas(const QString& tabela)
{
    // Rows are keyed by the catalogue's own table name, so callers reach the same entry that
    // grava() later hands to gravaTabela.
    return m_linhas[dexcat::Tabela(tabela).nome];
}

void Sessao::omite(const QString& tabela, bool omitir)
{
    // Stored lowercased because grava() looks keys up with toLower(), including the fixed keys of
    // the rules and country files.
    m_omitidas[dexcat::Tabela(tabela).nome.toLower()] = omitir;
}

int Sessao::producao(const QString& codigo, const Linha& campos)
{
    // Sequence numbers start at 1 and rise by one per call in this session.
    const int seq = m_proximaProducao++;
    Linha linha = {{"NRO_ID_TARQ", "7730512946813827"}, {"SEQ_PRODUCAO", seq}, {"COD_TIPO_PRODUCAO", codigo},
                   {"TXT_TITULO_PRODUCAO", QStringLiteral("P%1").arg(seq)}, {"ANO_PRODUCAO", "2003"},
                   {"Flag", "M"}, {"Id_Producao", 0}};
    // Overrides match default field names case-insensitively and replace every match; unknown
    // fields are appended. For example, {"ano_producao", "2002"} replaces ANO_PRODUCAO instead of
    // adding a second year column.
    for (const auto& [campo, valor] : campos) {
        bool trocou = false;
        for (auto& [c, v] : linha)
            if (c.compare(campo, Qt::CaseInsensitive) == 0) {
                v = valor;
                trocou = true;
            }
        if (!trocou) linha.push_back({campo, valor});
    }
    // The production always goes in both the master table and the selection table, and it is
    // marked chosen with Escolha 1.
    linhas(QStringLiteral("En_Producao_Cientif_Tecnol")).push_back(linha);
    linhas(QStringLiteral("Fl_Producoes_Selecionadas"))
        .push_back({{"NRO_ID_TARQ", "7730512946813827"}, {"SEQ_PRODUCAO", seq}, {"Escolha", 1},
                    {"COD_TIPO_PRODUCAO", codigo}});
    return seq;
}

void Sessao::detalhe(const QString& tabela, int seq, const Linha& campos)
{
    Linha linha = {{"NRO_ID_TARQ", "7730512946813827"}, {"SEQ_PRODUCAO", seq}};
    // The caller's fields go after the key fields without any merging, so a repeated SEQ_PRODUCAO
    // in campos overrides the key when the row is written.
    linha.insert(linha.end(), campos.begin(), campos.end());
    linhas(tabela).push_back(linha);
}

void Sessao::autoria(int seq, const QVariant& coautor, const QVariant& ordem)
{
    linhas(QStringLiteral("Re_CoAutor_Producao_RH"))
        .push_back({{"NRO_ID_TARQ", "7730512946813827"}, {"SEQ_PRODUCAO", seq}, {"SEQ_COAUTOR", coautor},
                    {"SEQ_ORDEM_AUTORIA", ordem}, {"Flag", "M"}});
}

void Sessao::grava()
{
    // Old table files are removed first, so a table omitted after an earlier grava() does not
    // linger in the folder.
    for (const QString& f : plat::findFiles(m_sessao, QStringLiteral("*.cds"))) QFile::remove(m_sessao + f);
    for (auto it = m_linhas.cbegin(); it != m_linhas.cend(); ++it)
        if (!m_omitidas.value(it.key().toLower())) gravaTabela(m_sessao, it.key(), it.value());

    std::vector<Linha> regras;
    for (const Regra& r : m_regras)
        regras.push_back({{"AnoBase", r.ano}, {"IdTipoProducao", r.tipo}, {"LmpcAttrName", r.atributo},
                          {"Codigo", r.codigo}, {"Obrigatorio", r.obrigatorio}, {"TipoConteudo", r.conteudo}});
    // The rules and country files live in the tables folder rather than the session folder, and
    // are removed before rewriting for the same reason.
    QFile::remove(m_tabelas + QString::fromLatin1(kArquivoRegrasProducao));
    QFile::remove(m_tabelas + QString::fromLatin1(kArquivoPaises));
    if (!m_omitidas.value(QStringLiteral("col_producao_detalhamento")))
        gravaTabela(m_tabelas, QStringLiteral("col_producao_detalhamento"), regras);
    std::vector<Linha> paises;
    for (const auto& [nome, codigo] : m_paises) paises.push_back({{"DSC_ABREV", nome}, {"Codigo", codigo}});
    if (!m_omitidas.value(QStringLiteral("paisesvitrumnorva")))
        gravaTabela(m_tabelas, QStringLiteral("PaisesVitrumNorva"), paises);
}

TResultadoExportacaoXML Sessao::exporta(const QString& arquivo)
{
    // An empty name selects raiz()/saida.xml.
    return ExportaArquivoXML(m_sessao, m_tabelas, arquivo.isEmpty() ? arquivoSaida() : arquivo);
}

// ---- Reading ----------------------------------------------------------------------------------------

IXMLQuorel_docente carrega(const QString& arquivo)
{
    return LoadQuorel_docente(arquivo);
}

namespace {
void coleta(const TXMLNode& no, const QString& tag, QList<TXMLNode>& saida)
{
    // Preorder walk: a matching element is collected and then searched too, so nested matches
    // follow their parent in document order.
    for (const TXMLNode& filho : no.ChildElements()) {
        if (filho.NodeName() == tag) saida << filho;
        coleta(filho, tag, saida);
    }
}
} // namespace

QList<TXMLNode> elementos(const TXMLNode& no, const QString& tag)
{
    QList<TXMLNode> saida;
    coleta(no, tag, saida);
    return saida;
}

TXMLNode producaoPorTitulo(const TXMLNode& raiz, const QString& titulo)
{
    // Only the two levels under producao_intelectual are searched, family then production. The
    // first title match wins, and a null node means no match.
    const TXMLNode producoes = raiz.FindChild(QStringLiteral("producao_intelectual"));
    if (!producoes) return {};
    for (const TXMLNode& familia : producoes.ChildElements())
        for (const TXMLNode& p : familia.ChildElements())
            if (p.AttributeText(QStringLiteral("nome_producao")) == titulo) return p;
    return {};
}

QString atributos(const TXMLNode& no)
{
    QStringList partes;
    // Pairs keep the order AttributeNames gives and are joined by "; ".
    for (const QString& nome : no.AttributeNames()) partes << nome + QLatin1Char('=') + no.AttributeText(nome);
    return partes.join(QStringLiteral("; "));
}

QStringList problemasXsd(const QString& arquivo)
{
    return xsd::validateDeliveryFile(arquivo);
}

QStringList entradas(const QString& relatorioHtml)
{
    // Parsed as HTML, so that what a reader sees is compared (escaped values come back as text).
    if (relatorioHtml.isEmpty()) return {};
    const QByteArray bytes = relatorioHtml.toUtf8();
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // An unreadable report yields one marker entry, so a comparison with the expected list fails
    // visibly instead of passing as empty.
    if (!doc) return {QStringLiteral("<relatório ilegível>")};
    // The content of the root is all of its text joined, so tags disappear and entity escapes come
    // back as plain characters.
    xmlChar* conteudo = xmlNodeGetContent(xmlDocGetRootElement(doc));
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(conteudo));
    xmlFree(conteudo);
    xmlFreeDoc(doc);
    // Entries start with "N) "; each keeps its five labelled values.
    static const QRegularExpression re(
        QString::fromUtf8("(\\d+)\\) (.*?)Título da Produção: (.*?)Tipo: (.*?) Atributo: (.*?) Valor: (.*?) (?=\\d+\\) |$)"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList saida;
    // Captures 2 and 3 keep any text up to the next label, while 4 to 6 stop before the blank that
    // precedes the next label. The last value needs a trailing blank before the next "N) " or the
    // end of the text, otherwise the entry is not matched.
    auto it = re.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        saida << QStringLiteral("%1) %2 | %3 | %4 | %5 | %6")
                     .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6));
    }
    return saida;
}

} // namespace exportfixture
