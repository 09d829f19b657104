#pragma once
// The production part of the delivery file: the family and kind dispatch, and one production
// writer that follows a kind description.
//
// Every production kind is described by data rather than by a class of its own: its element,
// label and context number, and per code prefix ("131", "132" for books) the detail file and the
// ordered list of attribute steps, first from the production record, then from its detail row.
// A step says where the value comes from and how it is written:
//
//   Valor("titulo_periodico", "TXT_TITULO_PERIODICO_PUBLIC")   the field's value (null: nothing)
//   Texto("url", "URL_PRODUCAO")                                the field as text (null: "")
//   Mapa("natureza", "COD_TIPO_PRODUCAO", mapaArtigo)          the word of the code (none: unset)
//   Pais(), Idioma(), Meio(), Url(), Observacao()              the common production attributes
//   ... .direto()                                              typed setter, nothing checked
//
// The family writers (TProducaoBibliografica, TProducaoArtistica, TProducaoTecnica) walk their
// kinds in order; TProducaoTipo writes one production element for the current record.
#include "export/uExpXMLNorvaClass.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

// ---- Code tables shared by every kind -----------------------------------------------------------

// `divulgacao`: F Filme, H Hipertexto, I Impresso, D Meio digital, M Meio magnético, V Vários,
// O Outros; any other code gives the empty text.
QString NomeMeio(const QString& codigo);
// `idioma`: PT Português, EN Inglês, DE Alemão, ES Espanhol, FR Francês, IT Italiano, LA Latim;
// any other code gives "Outro".
QString NomeIdioma(const QString& codigo);
// The first `quantidade` characters (a character outside the basic plane counts as one and
// is kept whole or left out, never split).
QString Trunca(const QString& texto, int quantidade);
// "17/05/2003" (the module's short date format, a time part is ignored) -> "2003-05-17"; an
// empty text gives an empty text. Raises when the text is not a date.
QString DataISO(const QString& texto);

// The agency's spelling of a country name ("Não Informado" for an empty name, "Outro" when the
// list lacks it) and its code ("99" for an empty name, "ZZ" when unknown), from the built-in
// list, names compared without regard to letter case.
QString NomePaisNorva(const QString& nome);
QString CodigoPaisNorva(const QString& nome);

// ---- Kind descriptions ---------------------------------------------------------------------------

// A word per code. Texto compares the code text exactly; Inteiro compares the code's value as a
// whole number. A code without a word gives `outro` (null: the attribute stays unset); with
// Inteiro, a code that is not a whole number gives `naoNumerico` when set, else `outro`.
struct TMapaCodigo {
    enum TChave : std::uint8_t { Texto, Inteiro };
    struct TItem {
        const char* codigo;
        const char* palavra;
    };
    TChave chave = Texto;
    std::vector<TItem> itens;
    const char* outro = nullptr;
    const char* naoNumerico = nullptr;

    // The word for a code value; a null QString when the attribute stays unset.
    QString Palavra(const QVariant& codigo) const;
    // The same for the code's text (a null value reads as the empty text): the word as UTF-8,
    // or null when the attribute stays unset.
    const char* PalavraUtf8(QStringView codigo) const;
};

enum class TAcao : std::uint8_t {
    Valor,            // the field's value (null: no attribute)
    ValorNaoVazio,    // the field's value, only when not empty
    Texto,            // the field as text (null: the empty text)
    Inteiro,          // the field as an integer, 0 when empty
    InteiroNaoVazio,  // the field as an integer, only when not empty
    Fixo,             // a fixed word
    Mapa,             // the word of the field's code
    Pais,             // NomePaisNorva(field), only when the field is not empty
    Idioma,           // NomeIdioma(field), only when not empty
    IdiomaSempre,     // NomeIdioma(field), after PrepararContexto with the raw code
    Meio,             // NomeMeio(field), only when not empty
    Observacao,       // Trunca(field as text, 246)
    SimNao,           // "Sim" for "S", "Não" for "N", otherwise the step's word
    Data,             // DataISO(field as text), after PrepararContexto with the raw value
    Contexto,         // only PrepararContexto(attribute, field)
    PaginasCapitulo,  // a chapter's page count from its first and last page
    EdicaoEvento,     // EDICAO_ANAIS of "Producao_EdicaoAnais.cds" for this production
};

struct TPasso {
    TAcao acao = TAcao::Valor;
    QString atributo;
    QString campo;
    QString palavra;                 // Fixo, SimNao
    const TMapaCodigo* mapa = nullptr;
    bool direto = false;             // the typed setter: nothing checked, quotes kept
};

// Step builders (see the examples at the top).
TPasso Valor(const char* atributo, const char* campo);
TPasso ValorNaoVazio(const char* atributo, const char* campo);
TPasso Texto(const char* atributo, const char* campo);
TPasso Inteiro(const char* atributo, const char* campo);
TPasso InteiroNaoVazio(const char* atributo, const char* campo);
TPasso Fixo(const char* atributo, const char* palavra);
TPasso Mapa(const char* atributo, const char* campo, const TMapaCodigo& mapa);
TPasso IdiomaSempre(const char* atributo, const char* campo);
TPasso SimNao(const char* atributo, const char* campo, const char* outro);
TPasso Data(const char* atributo, const char* campo);
TPasso Contexto(const char* atributo, const char* campo);
TPasso PaginasCapitulo(const char* atributo);
TPasso EdicaoEvento(const char* atributo);
// The common production attributes.
TPasso Pais();          // pais := NomePaisNorva(DSC_ABREV) when not empty
TPasso Idioma();        // idioma := NomeIdioma(COD_IDIOMA) when not empty
TPasso Meio();          // divulgacao := NomeMeio(TPO_MEIO) when not empty
TPasso Url();           // url := URL_PRODUCAO
TPasso Observacao();    // observacao := Trunca(text of TXT_OBSERVACAO, 246)
// The same step through the typed setter (nothing checked, quotes kept).
TPasso Direto(TPasso passo);

// One code prefix of a kind: its detail file and its steps.
struct TVarianteTipo {
    QString prefixo;                  // "131"
    QString arquivoDetalhe;           // "En_Livro_Capitulo_RH.cds"
    std::vector<TPasso> producao;     // after nome_producao and ano_producao
    std::vector<TPasso> detalhe;      // when the detail file has rows
};

struct TDescricaoTipo {
    const char* classe = nullptr;                  // "TArtigoPeriodico"
    const quorel::ElementDecl* elemento = nullptr; // its kind number is the element's
    QString rotulo;                                // `Tipo` of the error context
    int contexto = 0;                              // `TipoContexto` of the error context
    bool contextoAntesDoElemento = false;          // context filled before the element is added
    std::vector<TVarianteTipo> variantes;          // in walking order
};

// A kind's description (the context is filled after its element is added).
TDescricaoTipo DescricaoTipo(const char* classe, const quorel::ElementDecl& elemento, const char* rotulo, int contexto,
                             std::vector<TVarianteTipo> variantes);

struct TDescricaoFamilia {
    const char* classe = nullptr;                  // "TProducaoBibliografica"
    const quorel::ElementDecl* elemento = nullptr; // `bibliografica`
    std::vector<const TDescricaoTipo*> tipos;      // in walking order (the order in the file)
};

// ---- Writers -----------------------------------------------------------------------------------------

// Writes one production element for the current record of Producoes, as its kind describes.
class TProducaoTipo : public TProducoes {
public:
    TProducaoTipo(TExecucaoXML& execucao, const TDescricaoTipo& tipo, const TVarianteTipo& variante,
                  TXMLNode& elementoFamilia, const quorel::ElementDecl& familia);
    void Gerar(IXMLQuorel_docente raiz) override;

private:
    void executa(const TPasso& passo, TXMLNode& elemento, TTabelaExportacao* registro);
    void atribui(const TPasso& passo, TXMLNode& elemento, const QVariant& valor);
    // The step's field of the record as stored text, without a copy (no record: null); false
    // when the field cannot be read so.
    static bool texto(const TPasso& passo, TTabelaExportacao* registro, QStringView& texto, bool& nulo);
    void atribuiTexto(const TPasso& passo, TXMLNode& elemento, QStringView texto, bool nulo);
    void preencheContexto();

    const TDescricaoTipo& m_tipo;
    const TVarianteTipo& m_variante;
    TXMLNode& m_elementoFamilia;
    const quorel::ElementDecl& m_familia;
    QVariant m_seqProducao;
};

// Every kind of every family, for tests and tools.
std::vector<const TDescricaoFamilia*> FamiliasProducao();

// How many productions of each family the delivery file of a saved session carries, walked
// as the writers walk them (the session folder's production file); raises when the file is
// missing or unreadable.
struct TContagemFamilias {
    int bibliografica = 0, tecnica = 0, artistica = 0;
};
TContagemFamilias ContaProducoesSessao(const QString& pastaSessao);
