/*
 * Fills the general parts of the delivery document from the session folder's table files. Each
 * writer's Gerar opens its table through AbreTabela, reads one row or walks every row, and passes
 * the values to the typed setters of the element it takes from the root. Country names become
 * codes in one of two ways: through CodigoPaisArquivo over the installation's country file, which
 * ordenaPaises puts in DSC_ABREV order, or through CodigoPaisNorva. The co-author writer and
 * ContaCoautoresSessao apply the same filter. The keys of the selected productions pick authorship
 * rows, and the positive co-author keys of those rows pick rows of the co-author table.
 */
#include "export/uExpXMLDadosGerais.h"
#include "platform/Texto.h"

#include "components/utkvGeral.h"
#include "export/uExpXMLProducoes.h"
#include "platform/FileOps.h"

#include <QHash>
#include <QSet>

using plat::TClientDataSet;
using plat::TField;

namespace {

using plat::tr8;

// Looks the field up by its UTF-8 name on every call, so loops that read many rows take the
// reference once before the loop.
TField& campo(const TClientDataSet& t, const char* nome)
{
    return t.FieldByName(QString::fromUtf8(nome));
}

// A field holding zero is not empty. The writers use this test to skip an optional integer or to
// write 0 for it, instead of converting a field that holds nothing.
bool vazio(const TField& f)
{
    return f.IsNull() || f.AsString().isEmpty();
}

// The field as text; a null field gives the empty text.
QString texto(const TClientDataSet& t, const char* nome)
{
    const QString s = campo(t, nome).AsString();
    return s.isNull() ? QString(QLatin1String("")) : s;
}

// The country file, in the order of its DSC_ABREV index.
std::unique_ptr<TClientDataSet> ordenaPaises(std::unique_ptr<TClientDataSet> paises)
{
    // A defined index with this name is used as it is; otherwise the table is sorted by the field.
    // Either way, Locate in CodigoPaisArquivo finds the first matching row in DSC_ABREV order.
    const QString indice = QStringLiteral("DSC_ABREV");
    if (paises->IndexDefs().Find(indice))
        paises->SetIndexName(indice);
    else
        paises->SetIndexFieldNames(indice);
    return paises;
}

// The integer values of a field over every row of a table (rows whose value is not a number
// are left out).
QSet<qlonglong> valoresInteiros(TClientDataSet& t, const char* nome)
{
    QSet<qlonglong> valores;
    TField& f = campo(t, nome);
    // Walks the whole table and leaves its cursor at the end; a value repeated over several rows
    // is kept once in the set. A null field is left out even when it converts, so only rows that
    // store a number count.
    for (t.First(); !t.Eof(); t.Next()) {
        bool ok = false;
        const qlonglong v = f.AsVariant().toLongLong(&ok);
        if (ok && !f.IsNull()) valores.insert(v);
    }
    return valores;
}

} // namespace

QString CodigoPaisArquivo(TClientDataSet& paises, const QString& nome)
{
    // An empty name returns before Locate, so the table's cursor stays where it was; otherwise
    // Locate moves the cursor to the matching row.
    if (nome.isEmpty()) return QString(QLatin1String(""));
    if (!paises.Locate(QStringLiteral("DSC_ABREV"), nome)) return QStringLiteral("ZZ");
    const QString codigo = paises.FieldByName(QStringLiteral("Codigo")).AsString();
    return codigo.isEmpty() ? QStringLiteral("ZZ") : codigo;
}

QString NivelTreinamento(const QString& codigo)
{
    // A linear search of a fixed table with an exact comparison, so a padded or lowercase code
    // such as " 2" or "x" gives the empty text.
    static const struct { const char* codigo; const char* nivel; } kNiveis[] = {
        {"2", "E"}, {"9", "F"}, {"X", "A"}, {"D", "E"}, {"E", "E"}, {"4", "D"}, {"8", "X"}, {"5", "P"},
    };
    for (const auto& n : kNiveis)
        if (codigo == QLatin1String(n.codigo)) return QString::fromLatin1(n.nivel);
    return QString(QLatin1String(""));
}

void TQuorelDocente::Gerar(IXMLQuorel_docente raiz)
{
    const auto t = AbreTabela(QStringLiteral("Fl_Info_Gerais.cds"));
    // ANO_BASE is written only when the field holds something; the three texts are written as
    // read, with the empty text for a null field.
    if (!vazio(campo(*t, "ANO_BASE"))) raiz.Set_ano_base(campo(*t, "ANO_BASE").AsInteger());
    raiz.Set_id_programa(texto(*t, "COD_CURSO_NORVA"));
    raiz.Set_nome_programa(texto(*t, "NME_CURSO"));
    raiz.Set_nome_instituicao(texto(*t, "NME_INST"));
    raiz.Set_origem(tr8("Pró-Quorel Professor 2.5"));
    raiz.Set_versao(QStringLiteral("1.0"));
}

void TDadosPessoais::Gerar(IXMLQuorel_docente raiz)
{
    const auto t = AbreTabela(QStringLiteral("En_Recurso_Humano.cds"));
    // The country code is worked out before the document fields because the passport branch needs
    // it.
    const QString pais = CodigoPaisNorva(texto(*t, "DSC_ABREV"));
    // A missing birth date reads as the platform's zero date, 30/12/1899.
    const TField& nascimento = campo(*t, "DTA_NASC");
    const int ano = nascimento.IsNull() ? 1899 : nascimento.AsDateTime().date().year();

    QString tipoDocumento, origem, documento, parteDocumento;
    // Any nationality other than exactly "E", an empty one included, takes the CPF branch: type C,
    // origin B, and the whole number as its part.
    if (texto(*t, "TPO_NACIONALIDADE") != QLatin1String("E")) {
        tipoDocumento = QStringLiteral("C");
        origem = QStringLiteral("B");
        documento = texto(*t, "CPF_RH");
        parteDocumento = documento;
    } else {
        tipoDocumento = QStringLiteral("P");
        origem = QStringLiteral("O");
        documento = texto(*t, "NRO_PASSAPORTE");
        parteDocumento = documento;
        // For a passport, the part drops two characters at the first place the country code
        // occurs: number "AB123" with code "AB" gives part "123". With no match, the part is the
        // whole number.
        const qsizetype posicao = documento.indexOf(pais);
        if (posicao >= 0) parteDocumento.remove(posicao, 2);
    }

    IXMLDados_pessoais dados = raiz.Get_dados_pessoais();
    dados.Set_documento(documento);
    dados.Set_categoria(QStringLiteral("D"));
    dados.Set_id_tarq(texto(*t, "NRO_ID_TARQ"));
    dados.Set_nome(texto(*t, "NME_RH"));
    dados.Set_nome_abreviado(texto(*t, "NME_CITACAO_BIBLIOG"));
    dados.Set_sexo(texto(*t, "COD_SEXO"));
    dados.Set_origem(origem);
    dados.Set_ano_nascimento(ano);
    dados.Set_tipo_documento(tipoDocumento);
    dados.Set_pais(pais);
    dados.Set_parte_num_documento(parteDocumento);
    dados.Set_e_mail(texto(*t, "TXT_EMAIL"));
}

void TFormacao::Gerar(IXMLQuorel_docente raiz)
{
    const auto t = AbreTabela(QStringLiteral("Fl_Formacao_Maxima.cds"));
    IXMLFormacao formacao = raiz.Get_formacao();
    const QString nivel = texto(*t, "COD_NIVEL_FORM");
    // Only levels 1, 3 and 4 set titulacao_atual; any other level leaves the attribute unset.
    if (nivel == QLatin1String("1"))
        formacao.Set_titulacao_atual(QStringLiteral("G"));
    else if (nivel == QLatin1String("3"))
        formacao.Set_titulacao_atual(QStringLiteral("M"));
    else if (nivel == QLatin1String("4"))
        formacao.Set_titulacao_atual(QStringLiteral("D"));
    // Only the integer 1 gives S; zero, null or any other value gives N.
    formacao.Set_livre_docente(campo(*t, "LivreDocencia").AsInteger() == 1 ? QStringLiteral("S") : QStringLiteral("N"));
    formacao.Set_pos_doutorado(campo(*t, "PosDoutorado").AsInteger() == 1 ? QStringLiteral("S") : QStringLiteral("N"));
    if (!vazio(campo(*t, "ANO_TER_FORM"))) formacao.Set_ano_titulacao(campo(*t, "ANO_TER_FORM").AsInteger());
    formacao.Set_id_area_conhecimento_formacao(texto(*t, "COD_AREA_CONHEC"));
    formacao.Set_sigla_ies_titulacao_maxima(texto(*t, "SGL_INST"));
    formacao.Set_nome_ies_titulacao_maxima(texto(*t, "NME_INST"));
    // This country goes through CodigoPaisNorva, while the other writers in this file use
    // CodigoPaisArquivo over the country file.
    formacao.Set_id_pais_ies_titulacao_maxima(CodigoPaisNorva(texto(*t, "Dsc_Pais")));
}

void TOutraAtuacao::Gerar(IXMLQuorel_docente raiz)
{
    const auto t = AbreTabela(QStringLiteral("fl_Outra_Atuacao.cds"));
    // The country file is opened and ordered once for each run of this writer, not once for each
    // row.
    const auto paises = ordenaPaises(AbreTabelaInstalacao(QString::fromLatin1(kArquivoPaises)));
    IXMLOutra_atuacaoList lista = raiz.Get_outra_atuacao();
    // Writes one outra_atuacao element per row; the two integer ids are set only when their field
    // holds something.
    for (t->First(); !t->Eof(); t->Next()) {
        const QString pais = CodigoPaisArquivo(*paises, texto(*t, "Dsc_Pais"));
        IXMLOutra_atuacao atuacao = lista.Add();
        if (!vazio(campo(*t, "IdLocal_Atividade")))
            atuacao.Set_id_local_atividade(campo(*t, "IdLocal_Atividade").AsInteger());
        if (!vazio(campo(*t, "IdTipo_Atividade")))
            atuacao.Set_id_tipo_atividade(campo(*t, "IdTipo_Atividade").AsInteger());
        atuacao.Set_id_uf(texto(*t, "Cod_UF"));
        atuacao.Set_comentario(texto(*t, "Comentário"));
        atuacao.Set_id_pais(pais);
    }
}

void TAtividadeTreinamento::Gerar(IXMLQuorel_docente raiz)
{
    const auto t = AbreTabela(QStringLiteral("En_Treinamento.cds"));
    const auto paises = ordenaPaises(AbreTabelaInstalacao(QString::fromLatin1(kArquivoPaises)));
    IXMLAtividade_treinamentoList lista = raiz.Get_atividade_treinamento();
    for (t->First(); !t->Eof(); t->Next()) {
        IXMLAtividade_treinamento atividade = lista.Add();
        const TField& inicio = campo(*t, "MES_INI");
        const TField& fim = campo(*t, "MES_FIM");
        // An empty month is written as 0 rather than left out.
        atividade.Set_mes_inicio(vazio(inicio) ? 0 : inicio.AsInteger());
        atividade.Set_mes_fim(vazio(fim) ? 0 : fim.AsInteger());
        atividade.Set_nivel_treinamento(NivelTreinamento(texto(*t, "COD_NIVEL_FORM")));
        atividade.Set_id_area_conhecimento(texto(*t, "COD_AREA_CONHEC"));
        atividade.Set_sigla_ies_treinamento(texto(*t, "SGL_INST"));
        atividade.Set_nome_ies_treinamento(texto(*t, "NME_INST"));
        // The country of a training row is read from Dsc_Abrev, not from Dsc_Pais.
        atividade.Set_id_pais_treinamento(CodigoPaisArquivo(*paises, texto(*t, "Dsc_Abrev")));
    }
}

QSet<qlonglong> CoautoresSelecionados(TClientDataSet& selecionadas, TClientDataSet& autorias)
{
    // The production keys are collected first, so the authorship table is walked only once, with
    // each row tested against the set.
    const QSet<qlonglong> producoes = valoresInteiros(selecionadas, "SEQ_PRODUCAO");
    QSet<qlonglong> coautores;
    if (producoes.isEmpty()) return coautores;
    TField& producao = campo(autorias, "SEQ_PRODUCAO");
    TField& coautor = campo(autorias, "SEQ_COAUTOR");
    for (autorias.First(); !autorias.Eof(); autorias.Next()) {
        bool ok = false;
        const qlonglong p = producao.AsVariant().toLongLong(&ok);
        // Skips rows whose production key is null, not numeric or not selected, and never takes a
        // co-author key of zero or less. A co-author shared by several selected productions is
        // kept once: rows (p1, 7) and (p2, 7), with both productions selected, give {7}.
        if (!ok || producao.IsNull() || !producoes.contains(p)) continue;
        const int chave = coautor.AsInteger();
        if (chave > 0) coautores.insert(chave);
    }
    return coautores;
}

int ContaCoautoresSessao(const QString& pastaSessao)
{
    TClientDataSet selecionadas, autorias, tabela;
    selecionadas.LoadFromFile(plat::pathNoCase(plat::withSlash(pastaSessao), QStringLiteral("Fl_Producoes_Selecionadas.cds")));
    // Files are opened only as far as needed. With no selected production the function returns 0
    // before the authorship file is read, and with no co-author it returns 0 before the co-author
    // table is read.
    if (valoresInteiros(selecionadas, "SEQ_PRODUCAO").isEmpty()) return 0;
    autorias.LoadFromFile(plat::pathNoCase(plat::withSlash(pastaSessao), QStringLiteral("RE_CoAutor_Producao_RH.cds")));
    const QSet<qlonglong> coautores = CoautoresSelecionados(selecionadas, autorias);
    if (coautores.isEmpty()) return 0;
    // Only those the co-author table holds reach the file.
    tabela.LoadFromFile(plat::pathNoCase(plat::withSlash(pastaSessao), QStringLiteral("En_CoAutor.cds")));
    int n = 0;
    TField& chave = campo(tabela, "SEQ_COAUTOR");
    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
        bool ok = false;
        const qlonglong k = chave.AsVariant().toLongLong(&ok);
        // Rows are counted, so a key that appears twice in the co-author table counts twice,
        // matching TCoAutores, which writes one element per matching row.
        if (ok && !chave.IsNull() && coautores.contains(k)) ++n;
    }
    return n;
}

void TCoAutores::Gerar(IXMLQuorel_docente raiz)
{
    // The co-author rows are matched by value against the keys of the selected productions and
    // of their authorship rows, so no list of keys is ever pasted into a filter text.
    const auto selecionadas = AbreTabela(QStringLiteral("Fl_Producoes_Selecionadas.cds"));
    // Takes the same early exits as ContaCoautoresSessao, so for the same files the number of
    // elements written here equals the count that function gives.
    if (valoresInteiros(*selecionadas, "SEQ_PRODUCAO").isEmpty()) return;
    const auto autorias = AbreTabela(QStringLiteral("RE_CoAutor_Producao_RH.cds"));
    const QSet<qlonglong> coautores = CoautoresSelecionados(*selecionadas, *autorias);
    if (coautores.isEmpty()) return;

    const auto tabela = AbreTabela(QStringLiteral("En_CoAutor.cds"));
    const auto paises = ordenaPaises(AbreTabelaInstalacao(QString::fromLatin1(kArquivoPaises)));
    IXMLDados_autoresList lista = raiz.Get_co_autores();
    // Fields looked up once; a country's code looked up once per name (thousands of co-authors
    // share a handful of countries).
    TField& chave = campo(*tabela, "SEQ_COAUTOR");
    const TField& nomeCoautor = campo(*tabela, "NME_COAUTOR");
    const TField& citacaoCoautor = campo(*tabela, "NME_CITACAO_BIBLIOGRAFICA");
    const TField& documento = campo(*tabela, "Num_Documento");
    const TField& paisNascimento = campo(*tabela, "DSC_PaisNascimento");
    // Text fields read without a copy where the table allows it (null reads as the empty text).
    QString copia[4];
    // Each field has its own slot in copia, so the view returned for one field stays valid while
    // the next field is read. nome (slot 0) is still used after citacao (slot 1) has been read. A
    // slot is overwritten only when its own field is read on the next row.
    const auto textoDe = [&copia](const TField& f, int qual) -> QStringView {
        QStringView v;
        bool nulo = false;
        if (f.StoredText(v, nulo)) return nulo ? QStringView(u"") : v;
        copia[qual] = f.AsString();
        if (copia[qual].isNull()) copia[qual] = QString(QLatin1String(""));
        return copia[qual];
    };
    // These are static, so the attribute names are built once for every call.
    static const QString categoria = QStringLiteral("categoria"), nomeAtributo = QStringLiteral("nome"),
                         abreviado = QStringLiteral("nome_abreviado"), documentoAtributo = QStringLiteral("documento"),
                         paisAtributo = QStringLiteral("pais");
    const QString outra = QStringLiteral("O");
    QHash<QString, QString> codigosPais;
    QString ultimoPais, ultimoCodigo;
    bool temUltimo = false;
    for (tabela->First(); !tabela->Eof(); tabela->Next()) {
        bool ok = false;
        const qlonglong k = chave.AsVariant().toLongLong(&ok);
        if (!ok || chave.IsNull() || !coautores.contains(k)) continue;
        IXMLDados_autores autor = lista.Add();
        autor.SetAttribute(categoria, outra);
        const QStringView nome = textoDe(nomeCoautor, 0);
        autor.SetAttribute(nomeAtributo, nome);
        const QStringView citacao = textoDe(citacaoCoautor, 1);
        // When no citation is stored, the abbreviated name is derived from the full name by
        // FormaCitacao.
        if (citacao.isEmpty())
            autor.SetAttribute(abreviado, FormaCitacao(nome.toString()));
        else
            autor.SetAttribute(abreviado, citacao);
        if (!vazio(chave)) autor.Set_id_autor(chave.AsInteger());
        autor.SetAttribute(documentoAtributo, textoDe(documento, 2));
        // Co-authors in a row mostly share a country: the last one is kept apart.
        const QStringView pais = textoDe(paisNascimento, 3);
        // The cache has two levels. A row with the same country as the previous row reuses
        // ultimoCodigo; otherwise the hash is tried before Locate. For the countries A, A, B, A,
        // the country file is searched twice: once for the first A and once for B.
        if (!temUltimo || pais != ultimoPais) {
            ultimoPais = pais.toString();
            auto codigo = codigosPais.constFind(ultimoPais);
            if (codigo == codigosPais.constEnd()) codigo = codigosPais.insert(ultimoPais, CodigoPaisArquivo(*paises, ultimoPais));
            ultimoCodigo = *codigo;
            temUltimo = true;
        }
        autor.SetAttribute(paisAtributo, ultimoCodigo);
    }
}
