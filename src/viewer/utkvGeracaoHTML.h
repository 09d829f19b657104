#pragma once
// TtkvGeracaoHTML: accumulates an HTML page line by line. The report composer calls the
// operations in page order and saves the lines at the end. The builder writes its own
// markup with fixed attribute texts and copies every argument as it is given: escaping
// data values is the caller's job (arguments may carry markup on purpose).
//
// The page file is the lines joined with CR LF (each line ends with CR LF) in
// Windows-1252, without a character set declaration. A character that has no
// Windows-1252 form is written as a numeric character reference, so nothing is lost.
#include "platform/ClientDataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Windows-1252 at the file edge.
QByteArray CodificaWindows1252(const QString& texto);
QString DecodificaWindows1252(const QByteArray& bytes);

// A text as HTML shows it: what QString::toHtmlEscaped gives (<, >, & and " as entities),
// but a text with none of them is handed back as it is, without a copy.
QString EscapaHtml(const QString& texto);

// Values of a comma text ("\"Cadastro\" \"\"" -> Cadastro, ""): quoted values with ""
// for a quote, or bare values, separated by commas or blanks.
QStringList LeTextoVirgulas(const QString& texto);

// One cell of a table row, as a row of the cell description table describes it.
struct TtkvCelula {
    QString Texto;          // content (may contain markup); empty gives "&nbsp"
    QString TextoLink;      // anchor name when RefLink; empty = Texto
    int Tamanho = 0;        // width in percent, 0 = none
    int Fonte = 0;          // font size, 0 = none
    QString Cor;            // cell background (and the row's, in the first cell)
    QString CorF;           // font colour, empty = none
    QString Align;          // alignment of the cell (and of the row, in the first cell)
    bool RefLink = false;   // a named anchor at the start of the cell
};

class TtkvGeracaoHTML {
public:
    // The list belongs to the caller and must outlive the builder.
    explicit TtkvGeracaoHTML(QStringList& linhas) : Linhas(linhas) {}

    QStringList& Linhas;

    void IniciaPagina(const QString& Gerador, const QString& Titulo, const QStringList& PalavrasChave);
    void FinalizaPagina();
    void QuebraLinha();
    void AbreTabela(const QString& Alinhamento, const QString& Borda, const QString& EspacamentoCelulas,
                    const QString& EspacoInterno, int Largura);
    void FechaTabela();
    void CelulaLinhaHorizontal(const QString& CorFundo, const QString& Alinhamento, const QString& Marca,
                               int Largura);
    void AdicionaCelula(const QString& AlinhamentoLinha, const QString& AlinhamentoVerticalLinha,
                        const QString& CorLinha, int Largura, int TamanhoFonte, const QString& Alinhamento,
                        const QString& CorFundo, const QString& Fonte, const QString& CorFonte,
                        const QString& Texto, const QString& Ancora, bool AbreLinha, bool FechaLinha,
                        bool EscreveAncora, const QStringList& LinhasExtras);
    void TabelaIndice(int Borda, int EspacoInterno, int Colunas, int Largura, const QString& Alinhamento,
                      const QString& AlinhamentoVertical, const QString& CorFundo, const QString& Marca,
                      bool AbreTabelaIndice, bool FechaTabelaIndice, const QString& Fonte, int TamanhoFonte,
                      const QStringList& Itens);

    // The cell description table (Texto, TextoLink, Tamanho, Fonte, Cor, CorF, Align,
    // RefLink), one row per cell of the next table row. Returns null after showing the
    // error when the table cannot be created.
    static std::unique_ptr<plat::TClientDataSet> CriaTabelaCelulas();
    // One table row: one AdicionaCelula per row of the table, in table order.
    void AdicionaLinhaCelulas(plat::TClientDataSet& tabela);
    // The same from cells held in memory (the composer's way: no table per row).
    void AdicionaLinhaCelulas(const std::vector<TtkvCelula>& celulas);

    // The page file: Windows-1252, CR LF after every line, written atomically (a failure
    // leaves the previous file intact and raises).
    static QByteArray BytesPagina(const QStringList& linhas);
    void SalvaArquivo(const QString& caminho) const;

private:
    // The last table opening, horizontal rule and row opening made, with their arguments:
    // the page repeats them thousands of times, and a repeated line is stored shared.
    struct {
        QString alinhamento, borda, espacamento, espacoInterno;
        int largura = 0;
        QString linha;
    } m_ultimaTabela;
    struct {
        QString corFundo, alinhamento, marca;
        int largura = 0;
        QString linha;
    } m_ultimaRegua;
    struct {
        QString alinhamento, vertical, cor;
        QString linha;
    } m_ultimaLinha;
};
