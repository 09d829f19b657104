#pragma once
// The export driver: turns the saved working store of one session into the delivery file.
//
// Seven writers run in a fixed order over the session folder's table files (`TQuorelDocente`,
// `TDadosPessoais`, `TFormacao`, `TOutraAtuacao`, `TAtividadeTreinamento`, `TCoAutores`,
// `TProducoes`). The production writers set every attribute through the checked setter
// `AtribuirValor`, which looks the attribute up in the value rules ("col_producao_detalhamento.cds"
// of the tables folder) and reports empty mandatory values and non-numeric values. A report is
// an entry of an HTML error report; the file is written only when the run counted no error.
//
// Everything a run knows (error counter, report, error context, rules, loaded tables) lives in
// one TExecucaoXML, so a run never sees what an earlier one left behind.
//
//   // Without a display (command-line tool, tests):
//   TResultadoExportacaoXML r = ExportaArquivoXML(pastaSessao, pastaTabelas, "/x/arquivo.xml");
//   if (r.erros) std::cout << r.relatorio.toStdString();        // HTML, values escaped
//
//   // The module (file generation): session folders of Ambiente(), report window when errors.
//   TResultadoExportacaoXML r = GerarArquivoXML(nomeArquivo);
//
// Both raise when the run ends in a failure (a missing working-store file, a failed save);
// the exception's message is the text for the user.
#include "export/uExpXMLCurriculo.h"
#include "platform/ClientDataSet.h"
#include "platform/Exceptions.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// ---- Error categories -------------------------------------------------------------------------

DEX_DECLARE_EXCEPTION(EAtributoObrigatorioVazio, plat::Exception)
DEX_DECLARE_EXCEPTION(EAtributoNaoEhNumerico, plat::Exception)
DEX_DECLARE_EXCEPTION(EAtributoNaoEhString, plat::Exception)
DEX_DECLARE_EXCEPTION(EGenerico, plat::Exception)

// A run that ended in a failure. message() is the text for the user; detalhes() the original
// error behind it (empty when there is none).
class EExportacaoXML : public plat::Exception {
public:
    EExportacaoXML(QString mensagem, QString detalhes)
        : plat::Exception(std::move(mensagem)), m_detalhes(std::move(detalhes)) {}
    const QString& detalhes() const noexcept { return m_detalhes; }
private:
    QString m_detalhes;
};

enum class TCategoriaErro {
    ObrigatorioVazio,   // EAtributoObrigatorioVazio
    NaoNumerico,        // EAtributoNaoEhNumerico
    NaoAlfanumerico,    // EAtributoNaoEhString
    FalhaProducoes,     // a production could not be written
    Generico,           // EGenerico
};
// The message of a category as the report shows it.
QString MensagemCategoria(TCategoriaErro categoria);

// Every lookup in the value rules uses the rule set of this year, whatever the base year.
inline constexpr int kAnoRegrasProducao = 2003;

// Rules file and country file of the tables folder.
inline constexpr const char* kArquivoRegrasProducao = "col_producao_detalhamento.cds";
inline constexpr const char* kArquivoPaises = "PaisesVitrumNorva.cds";

// ---- Error context ------------------------------------------------------------------------------

// What the report shows about the value being written.
struct TErroProducao {
    QString Titulo;         // title of the production ("Título da Produção")
    int TipoContexto = 0;   // kind number the production writer declares (not shown)
    QString Tipo;           // label of the production kind ("Tipo")
    QString Atributo;       // attribute being set ("Atributo")
    QString Valor;          // the value as text; "<vazio>" when null ("Valor")
};

// One entry of the error report as plain values (for a terminal or a log).
struct TEntradaErroXML {
    int numero = 0;         // the error counter when the entry was added
    QString mensagem;       // the category's message
    QString titulo, tipo, atributo, valor;   // the error context then
};

// ---- Value rules -------------------------------------------------------------------------------------

// The rows of "col_producao_detalhamento.cds" (AnoBase, IdTipoProducao, LmpcAttrName, Codigo,
// Obrigatorio, TipoConteudo), looked up by exact match on all key fields; when two rows share
// a key the first one counts.
class TRegrasProducao {
public:
    struct TRegra {
        int codigo = 0;
        bool obrigatorio = false;   // Obrigatorio "S"
        QString tipoConteudo;       // "N": numeric
    };

    // Reads the rules file; raises when it cannot be read or lacks a field.
    void Carrega(const QString& arquivo);
    void Carrega(plat::TDataSet& tabela);

    // Codigo of the row (ano, tipo, atributo); 0 when there is none.
    int Codigo(int ano, int tipo, const QString& atributo) const;
    // The row (ano, tipo, codigo); null when there is none.
    const TRegra* Regra(int ano, int tipo, int codigo) const;

private:
    struct TRegrasTipo {
        QHash<QString, int> codigos;     // attribute -> code
        QHash<int, TRegra> regras;       // code -> row
    };
    const TRegrasTipo* tipo(int ano, int tipo) const;
    // year -> kind -> rows. A year is looked up by its decimal text, so rows whose AnoBase is
    // any other text (blanks, leading zeros) never match and are not kept.
    QHash<int, QHash<int, TRegrasTipo>> m_anos;
};

// ---- One run ---------------------------------------------------------------------------------------

// Answers for texts a run asks about again and again (attribute names, field names), kept by
// the text's storage rather than by its letters: the steps and writers name them with texts
// that live as long as the program, so the same text object comes back on every row and is
// found without hashing its letters. A copy of each text is kept, so the storage a key
// points at cannot be released and reused for another text while the entry stands; a full
// slot is simply replaced.
template <class V>
class TCachePorTexto {
public:
    V* Busca(int chave, const QString& texto)
    {
        TEntrada& e = m_entradas[posicao(chave, texto)];
        return e.ocupada && e.chave == chave && e.texto.constData() == texto.constData() && e.texto.size() == texto.size()
                   ? &e.valor
                   : nullptr;
    }
    V& Guarda(int chave, const QString& texto, V valor)
    {
        TEntrada& e = m_entradas[posicao(chave, texto)];
        e = TEntrada{true, chave, texto, std::move(valor)};
        return e.valor;
    }

private:
    static constexpr std::size_t kTamanho = 512;
    struct TEntrada {
        bool ocupada = false;
        int chave = 0;
        QString texto;
        V valor{};
    };
    static std::size_t posicao(int chave, const QString& texto)
    {
        const auto p = reinterpret_cast<std::uintptr_t>(texto.constData());
        return std::size_t((p >> 1) ^ (p >> 9) ^ std::uintptr_t(chave) * 0x9E37u) % kTamanho;
    }
    std::vector<TEntrada> m_entradas = std::vector<TEntrada>(kTamanho);
};

// Whole numbers by production number (SEQ_PRODUCAO), the first one given for each: a plain
// vector when the numbers are small and dense, as production numbers are (one look at memory
// instead of a hash probe), else a hash.
class TIndiceProducao {
public:
    void Acrescenta(qint64 producao, int valor) { m_pares.emplace_back(producao, valor); }
    // Done adding: builds the lookup.
    void Fecha();
    // The value of a production; -1 when it has none.
    int Busca(qint64 producao) const
    {
        if (m_denso) return producao >= 0 && quint64(producao) < m_vetor.size() ? m_vetor[std::size_t(producao)] : -1;
        const auto it = m_hash.constFind(producao);
        return it == m_hash.constEnd() ? -1 : *it;
    }

private:
    std::vector<std::pair<qint64, int>> m_pares;
    bool m_denso = false;
    std::vector<int> m_vetor;
    QHash<qint64, int> m_hash;
};

// A working-store table of the session loaded once per run, its field objects looked up once,
// and its rows indexed by SEQ_PRODUCAO (first row of each value).
class TTabelaExportacao {
public:
    explicit TTabelaExportacao(const QString& caminho);   // raises when the file cannot be read
    plat::TClientDataSet& Tabela() { return m_tabela; }
    plat::TField& Campo(const QString& nome);              // raises when the table lacks it
    // Moves to the first row of the production; false (cursor unchanged) when it has none.
    bool PosicionaProducao(const QVariant& seqProducao);
    bool Vazia() const { return m_vazia; }

private:
    plat::TClientDataSet m_tabela;
    TCachePorTexto<plat::TField*> m_camposPorTexto;
    QHash<QString, plat::TField*> m_campos;
    TIndiceProducao m_linhaPorProducao;   // SEQ_PRODUCAO -> record number
    bool m_indexada = false;
    bool m_vazia = true;
};

// One authorship row of a production as the writer uses it, worked out once when the rows
// are read: SEQ_COAUTOR (above 0) and SEQ_ORDEM_AUTORIA.
struct TAutoria {
    qint32 idAutor = 0;          // SEQ_COAUTOR as a whole number
    bool ordemVazia = true;      // SEQ_ORDEM_AUTORIA null or the empty text
    bool ordemValida = false;    // its text, trimmed, is a whole number: ordemAutor
    qint32 ordemAutor = 0;
    QString ordemTexto;          // its text when it is not a whole number (the error names it)
};

// The state of one export run: folders, error counter, report entries, error context,
// value rules, and the working-store tables the production writers share.
class TExecucaoXML {
public:
    TExecucaoXML(QString pastaSessao, QString pastaTabelas);
    ~TExecucaoXML();
    TExecucaoXML(const TExecucaoXML&) = delete;
    TExecucaoXML& operator=(const TExecucaoXML&) = delete;

    const QString& PastaSessao() const { return m_pastaSessao; }
    const QString& PastaTabelas() const { return m_pastaTabelas; }

    TErroProducao& ErroProducao() { completaValor(); return m_erroProducao; }
    // The context for a writer that sets the production's title and kind: the value being
    // written stays as it is, its text still made only when something reads it.
    TErroProducao& ContextoProducao() { return m_erroProducao; }
    const TErroProducao& ErroProducao() const { completaValor(); return m_erroProducao; }
    int Erros() const { return m_erros; }
    // The attribute and value being written become the error context; the value's text is
    // made only when something reads the context (most values are never reported).
    void DefineContexto(const QString& atributo, const QVariant& valor);
    // The same for a text value read without a copy (null: no value); its characters are
    // kept in a buffer reused from one attribute to the next.
    void DefineContextoTexto(const QString& atributo, QStringView texto, bool nulo);
    int TipoContexto() const { return m_erroProducao.TipoContexto; }

    // The rule of an attribute for a production kind (codes of the year kAnoRegrasProducao):
    // its code (0 when the rules lack the attribute), the row of that code (null when there
    // is none), and whether a value must be a whole number. Raises as Regras() does.
    struct TRegraAtributo {
        int codigo = 0;
        const TRegrasProducao::TRegra* regra = nullptr;
        bool numerico = false;
    };
    TRegraAtributo RegraAtributo(int tipo, const QString& atributo);

    // Counts one error and adds its entry; the generic category then raises EGenerico with the
    // entry's text. Always true.
    bool RegistrarErro(TCategoriaErro categoria);
    // Adds one entry for the current error context, numbered with the error counter, and
    // returns its HTML text (the shown values escaped). It counts nothing itself: every caller
    // goes through ContaErro, so that each listed entry is also counted.
    QString IncluirErro(const QString& mensagem);
    // Counts one error and adds its entry; returns the entry's text.
    QString ContaErro(const QString& mensagem);
    // The entries so far (HTML), and the whole report as the error window shows it
    // (empty when there is no entry).
    const QString& Entradas() const { return m_entradas; }
    const QList<TEntradaErroXML>& EntradasTexto() const { return m_entradasTexto; }
    QString Relatorio() const;

    // The value rules, read from the tables folder at the first need and kept for the run.
    // A rules file that cannot be read raises at every call.
    const TRegrasProducao& Regras();
    // Why the rules could not be read (names the file); empty when they were, or were not needed.
    const QString& FalhaRegras() const { return m_falhaRegras; }

    // A session table shared by the production writers, read at the first need and kept for
    // the run; a file that cannot be read raises at every call.
    TTabelaExportacao& TabelaSessao(const QString& pasta, const QString& arquivo);
    // The same, but null when the folder has no such file.
    TTabelaExportacao* TabelaSessaoOpcional(const QString& pasta, const QString& arquivo);
    // The authorship rows with SEQ_COAUTOR > 0 of each production (in stored order), from the
    // session's "RE_CoAutor_Producao_RH.cds".
    std::span<const TAutoria> Autorias(const QString& pasta, const QVariant& seqProducao);

    // A text of the program (UTF-8, static storage) as a QString made once per run: the words
    // the writers set on every production.
    const QString& Texto8(const char* texto);
    // The last conversion of a text by one of the writers' conversions (`qual`, 0 to 3), kept
    // because productions in a row mostly share the value (their country, say).
    struct TUltimaConversao {
        bool feita = false;
        QString entrada, saida;
    };
    TUltimaConversao& UltimaConversao(int qual) { return m_ultimasConversoes[qual]; }

    // The document's `producao_intelectual` element (created at the first need; cached because
    // the root may hold many co-author elements before it).
    TXMLNode ProducaoIntelectual(const IXMLQuorel_docente& raiz);

private:
    void completaValor() const;

    QString m_pastaSessao;
    QString m_pastaTabelas;
    mutable TErroProducao m_erroProducao;
    mutable QVariant m_valorContexto;
    mutable bool m_valorPendente = false;
    mutable QString m_textoContexto;     // DefineContextoTexto's value (null: none)
    mutable bool m_textoPendente = false;
    TCachePorTexto<TRegraAtributo> m_regrasAtributo;
    int m_erros = 0;
    QString m_entradas;
    QList<TEntradaErroXML> m_entradasTexto;

    std::unique_ptr<TRegrasProducao> m_regras;
    QString m_falhaRegras;
    bool m_regrasLidas = false;

    struct TCarga {
        std::unique_ptr<TTabelaExportacao> tabela;
        bool ausente = false;    // the folder has no such file
        QString falha;
    };
    TCarga& carga(const QString& pasta, const QString& arquivo);
    std::unordered_map<QString, TCarga> m_tabelas;            // by full path, lower case
    // The last lookups, so that one production after another finds its tables at once.
    struct TUltima {
        QString pasta, arquivo;
        TCarga* carga = nullptr;
    };
    TUltima m_ultimas[2];
    int m_proximaUltima = 0;

    struct TCargaAutorias {
        bool lida = false;
        bool falhou = false;
        QString falha;
        std::vector<TAutoria> linhas;                          // by production, in stored order
        std::vector<std::pair<std::size_t, std::size_t>> faixas;   // first row, count
        TIndiceProducao porProducao;                                // production -> its faixa
    };
    std::unordered_map<const char*, QString> m_textos8;
    TUltimaConversao m_ultimasConversoes[4];
    std::unordered_map<QString, TCargaAutorias> m_autorias;   // by session folder
    QString m_pastaAutorias;
    TCargaAutorias* m_ultimasAutorias = nullptr;

    TXMLNode m_producaoIntelectual;
};

// Header and end of the HTML error report (the error window starts with the header and adds the
// end when it is shown).
QString CabecalhoRelatorioErrosXML();
QString RodapeRelatorioErrosXML();
// The report as a file's bytes: UTF-8, with the character set declared in the page, so that a
// browser shows the accents of the messages and values as they are.
QByteArray ArquivoRelatorioErrosXML(const QString& relatorio);
// The text of a value as the export writes it: text as it is, integers in decimal digits,
// floating point in the shortest form with the decimal separator, dates and times in the
// module's formats. Null gives a null QString.
QString TextoValorXML(const QVariant& valor);
// Whether a value counts as empty for the export: null, or an empty text.
bool ValorVazio(const QVariant& valor);

// ---- Writers ---------------------------------------------------------------------------------------

struct TDescricaoFamilia;

// Base of every writer: one virtual write operation over the document's root.
class TCurriculo {
public:
    explicit TCurriculo(TExecucaoXML& execucao) : Execucao(execucao) {}
    virtual ~TCurriculo() = default;
    TCurriculo(const TCurriculo&) = delete;
    TCurriculo& operator=(const TCurriculo&) = delete;

    // The session folder from which the writer reads its table files.
    QString Pasta;

    virtual void Gerar(IXMLQuorel_docente raiz) = 0;

protected:
    // A table file of Pasta (any letter case) loaded into a new table that belongs to the
    // caller; raises when it is missing or unreadable.
    std::unique_ptr<plat::TClientDataSet> AbreTabela(const QString& arquivo) const;
    // The same for a shipped file of the tables folder, read from the installation's pristine
    // copy when the file there is missing or damaged (CarregaTabelaInstalacao); the message of
    // a failure names the file.
    std::unique_ptr<plat::TClientDataSet> AbreTabelaInstalacao(const QString& arquivo) const;

    TExecucaoXML& Execucao;
};

// Writer of `producao_intelectual` and base of the family and production writers: the shared
// production table and the checked setter.
class TProducoes : public TCurriculo {
public:
    explicit TProducoes(TExecucaoXML& execucao) : TCurriculo(execucao) {}

    // The production table, shared with the family and production writers (not owned), and
    // the same table with its field cache.
    plat::TClientDataSet* Producoes = nullptr;
    TTabelaExportacao* TabelaProducoes = nullptr;
    // The rows (RecNo in the unfiltered table) of each code prefix the kinds walk, found in
    // one pass over the table instead of one filter per prefix. Null: the filter decides.
    struct TGruposPrefixo {
        QHash<QString, std::vector<int>> linhas;
    };
    std::shared_ptr<const TGruposPrefixo> Grupos;
    // True once the current attribute has been reported.
    bool ErroRegistrado = false;

    // Splits the selected productions into their families and writes them (uExpXMLProducoes).
    void Gerar(IXMLQuorel_docente raiz) override;
    // Writes one family; overridden by the family writers.
    virtual void GerarProducoes(IXMLQuorel_docente raiz);
    // Walks the kinds of a family over Producoes: for each kind prefix with records, one
    // production writer per record inside the per-production guard (uExpXMLProducoes).
    void GerarFamilia(const TDescricaoFamilia& descricao, IXMLQuorel_docente raiz);

    // Filters Producoes to the codes that start with `prefixo`; returns how many pass and
    // makes the first of them current.
    int ContaProducoes(const QString& prefixo);

    // The checked setter: reports an empty mandatory value and a value that is not numeric
    // where the rules want a number, then writes the attribute all the same (null: nothing
    // written; text: double quotation marks become apostrophes).
    void AtribuirValor(TXMLNode elemento, const QString& atributo, const QVariant& valor);
    // The same for a text value as a table stores it, read without a copy (null: no value).
    void AtribuirTexto(TXMLNode elemento, const QString& atributo, QStringView texto, bool nulo);
    // Records the attribute and value in the error context and checks the value against the
    // rules of the context's kind (reports an empty mandatory value).
    void PrepararContexto(const QString& atributo, const QVariant& valor);
    // The same for a text value read without a copy (null: no value).
    void PrepararContextoTexto(const QString& atributo, QStringView texto, bool nulo);

private:
    template <class TFamilia> void executaFamilia(IXMLQuorel_docente raiz);
    std::unique_ptr<TTabelaExportacao> m_producoes;   // when this writer opened the table
};

// ---- Driver ----------------------------------------------------------------------------------------

struct TResultadoExportacaoXML {
    int erros = 0;          // value errors counted; the file is written only when 0
    QString relatorio;      // the HTML error report; empty when erros is 0
    QString entradas;       // the report's entries alone (what the error window appends)
    QList<TEntradaErroXML> lista;   // the same entries as plain values
    bool gravado = false;   // the file was written
    // A shipped table the writers could not read (neither it nor its pristine copy), with the
    // file's name: the cause of errors that the entries only count.
    QString falhaTabela;
};

// Builds the delivery document from the session folder's table files (rules and country file
// from the tables folder). The document is returned also when errors were counted.
// `paraGravar`: a document made only to be saved (NewQuorel_docenteParaGravar), as the file
// export builds it.
IXMLQuorel_docente GeraDocumentoXML(TExecucaoXML& execucao, bool paraGravar = false);

// Builds the document and, when no error was counted, saves it atomically to nomeArquivo.
// With errors nothing is written (an existing file stays as it was). Raises EExportacaoXML
// (or the category's exception) when a writer fails outside the value checks, and the save's
// exception when the file cannot be written.
TResultadoExportacaoXML ExportaArquivoXML(const QString& pastaSessao, const QString& pastaTabelas,
                                          const QString& nomeArquivo);

// The module's entry: the session and tables folders of Ambiente(), the "XML" folder under
// the module folder created when missing, and, when errors were counted, the report handed to
// the error presenter (the error window when the widget layer installed it).
TResultadoExportacaoXML GerarArquivoXML(const QString& NomeArquivo);

// Shows the report of a run with errors. Returns the previous presenter; an empty one shows
// nothing (the caller reads the result).
using TApresentadorErrosXML = std::function<void(const TResultadoExportacaoXML&)>;
TApresentadorErrosXML DefineApresentadorErrosXML(TApresentadorErrosXML apresentador);
