/*
 * Holds the description of every table the program works with: where it lives (session folder,
 * tables folder or memory only), where its data comes from, its file name, fields, indexes and
 * aggregates. Builder assembles each entry, construir lists them in a fixed order, and Catalogo
 * builds that vector once on first use and keeps it in a function-local static that is never
 * changed, so the pointers and references handed out stay valid. Lookups go through a hash keyed
 * on the trimmed, case-folded name without ".cds", filled from both the table name and its file
 * name. DefineEstrutura and CriaTabela give a client dataset the catalogued layout, and
 * ConfereEstrutura lists how a dataset differs from it.
 */
#include "store/uDexCatalogo.h"
#include "platform/Texto.h"

#include "platform/Exceptions.h"

#include <QHash>

namespace dexcat {

using namespace plat;

namespace {

using plat::tr8;

// Field builders in the catalogue's notation.
TCampo S(const char* n, int size) { return {tr8(n), ftString, size}; }
// Only string fields carry a size. Every other builder passes 0, which DefineEstrutura hands to
// FieldDefs().Add as it is, and which ConfereEstrutura ignores because it compares sizes only for
// ftString.
TCampo SI(const char* n) { return {tr8(n), ftSmallint, 0}; }
TCampo I(const char* n) { return {tr8(n), ftInteger, 0}; }
TCampo AI(const char* n) { return {tr8(n), ftAutoInc, 0}; }
TCampo F(const char* n) { return {tr8(n), ftFloat, 0}; }
TCampo DT(const char* n) { return {tr8(n), ftDateTime, 0}; }
TCampo M(const char* n) { return {tr8(n), ftMemo, 0}; }

// Gathers one TTabela through chained calls that return *this. The add lambda in construir then
// moves t out, so a Builder is left empty once it has been added.
struct Builder {
    TTabela t;
    // The file name defaults to the table name plus ".cds" unless the table is memory-only.
    // Example: "En_Pais" in Tabelas gets "En_Pais.cds". A Memoria table keeps an empty arquivo, so
    // indicePorNome registers no file key for it.
    Builder(const char* nome, TLocal local, TOrigem origem)
    {
        t.nome = tr8(nome);
        t.local = local;
        t.origem = origem;
        if (local != TLocal::Memoria) t.arquivo = t.nome + QStringLiteral(".cds");
    }
    // Replaces the default file name. The new name is also what indicePorNome registers as the
    // table's file key.
    Builder& arquivo(const char* a) { t.arquivo = tr8(a); return *this; }
    Builder& instalacao() { t.instalacao = true; return *this; }
    Builder& porAno() { t.filtradaPorAno = true; return *this; }
    // Appends rather than replaces, so successive calls concatenate fields in call order.
    // En_CoAutor relies on this: it gets the shared coauthor columns first and then its two extra
    // fields.
    Builder& campos(std::initializer_list<TCampo> c) { t.campos.insert(t.campos.end(), c); return *this; }
    // Options default to 0. The index is only recorded here; DefineEstrutura installs it on the
    // dataset and ConfereEstrutura checks it.
    Builder& indice(const char* nome, const char* campos, TIndexOptions o = 0)
    {
        t.indices.push_back({tr8(nome), tr8(campos), o});
        return *this;
    }
    // DefineEstrutura adds this as an aggregate field only when the dataset has no field of that
    // name yet.
    Builder& agregado(const char* nome, const char* expr)
    {
        t.agregados.push_back({tr8(nome), tr8(expr)});
        return *this;
    }
};

// ---- Column sets of CV tables (types as the CV database declares them) -------------------------

std::initializer_list<TCampo> colunasCoautor()
{
    // These are the four columns shared by En_CoAutor and Fl_CoAutor_Documento. They are kept in a
    // static so that the returned list refers to a backing array that outlives the call.
    static const std::initializer_list<TCampo> c = {
        S("NRO_ID_TARQ", 16), I("SEQ_COAUTOR"), S("NME_COAUTOR", 60), S("NME_CITACAO_BIBLIOGRAFICA", 60)};
    return c;
}

// Builds the catalogue in a fixed order. An entry's position here is the index stored in
// indicePorNome, and it is also the order in which TabelasInstalacao returns entries.
std::vector<TTabela> construir()
{
    // Short aliases for the locations and origins so each entry fits on a few lines.
    constexpr auto Sessao = TLocal::Sessao;
    constexpr auto Tabelas = TLocal::Tabelas;
    constexpr auto Memoria = TLocal::Memoria;
    constexpr auto Modulo = TOrigem::Modulo;
    constexpr auto Consulta = TOrigem::CopiaConsulta;
    constexpr auto CV = TOrigem::CopiaCV;

    std::vector<TTabela> v;
    // Moves the finished table out of its builder into the vector.
    auto add = [&v](Builder& b) { v.push_back(std::move(b.t)); };

    // ---- Session folder: professor and programme data ----------------------------------------

    {   // The session header; an empty copy ships in the tables folder.
        // Although this table lives in the session folder, instalacao() marks it as shipped, so
        // TabelasInstalacao also returns it.
        Builder b("Fl_Info_Gerais", Sessao, Modulo);
        b.instalacao().campos({S("COD_CURSO", 8), S("COD_INST", 12), S("COD_RH", 16), S("ANO_BASE", 4),
                               S("NME_CURSO", 50), S("NME_INST", 75), S("NME_RH", 60), I("SEQ_ATIVIDADE"),
                               I("SEQ_FUNCAO_ATIV"), DT("DTA_GRAVACAO"), S("COD_CURSO_NORVA", 13)});
        add(b);
    }
    {
        // A CopiaConsulta table. ConfereEstrutura checks the count, position and spelling of its
        // fields, but checks their types only when called with tiposDeConsulta false.
        Builder b("En_Recurso_Humano", Sessao, Consulta);
        b.campos({S("NRO_ID_TARQ", 16), S("NME_RH", 60), S("NME_CITACAO_BIBLIOG", 60), S("CPF_RH", 11),
                  S("NRO_PASSAPORTE", 20), S("Nacionalidade", 255), S("Sexo", 255), SI("Ano"),
                  S("TXT_EMAIL", 70), F("COD_RH"), S("COD_SIST_PROCED", 3), S("SGL_UF_CART_IDENT", 2),
                  S("SGL_PAIS_NASC", 3), S("COD_NIVEL_FORM", 1), S("NME_RH_FILTRO", 60),
                  S("TPO_NACIONALIDADE", 1), DT("DTA_ATUALIZACAO_CURRICULO"), S("COD_SEXO", 1), DT("DTA_NASC"),
                  S("NME_CITACAO_BIBLIOG_FILTRO", 60), DT("DTA_VALID_VISTO"), S("TPO_ENDER_CORR", 1),
                  S("NRO_CART_IDENT", 15), S("ORG_CART_IDENT", 8), DT("DTA_CART_IDENT"),
                  S("TXT_LOCAL_NASC_RH", 30), S("COD_ESTADO_CIVIL", 1), S("TXT_SENHA_LOCAL", 18),
                  S("TXT_SENHA_TARQ", 18), S("NME_PAI", 60), S("NME_MAE", 60), S("STA_PERMISSAO_APRES", 1),
                  S("SGL_UF_NASC", 2), S("TXT_SITUACAO_LOCAL", 30), S("TXT_SITUACAO_TARQ", 10),
                  S("COD_PESQ_MCT", 10), S("NRO_FONE", 10), S("DSC_ABREV", 20)});
        add(b);
    }
    {
        Builder b("Fl_Formacao_Maxima", Sessao, Modulo);
        b.campos({S("NRO_ID_TARQ", 16), S("COD_NIVEL_FORM", 1), SI("Seq_Form"), S("ANO_TER_FORM", 4),
                  S("NME_INST", 75), S("SGL_PAIS", 3), S("SGL_INST", 16), S("DSC_CURSO", 75),
                  S("NME_AREA_CONHEC", 85), S("COD_AREA_CONHEC", 8), S("DSC_NIVEL_FORM", 50), S("COD_INST", 12),
                  S("COD_INST_OUTRA", 12), S("TitulacaoIES", 1), S("PosDoutorado", 1), S("LivreDocencia", 1),
                  S("COD_CURSO", 8), S("COD_CURSO_OUTRO", 8), S("dsc_pais", 20)});
        add(b);
    }
    {
        Builder b("En_Vinculo_IES", Sessao, Consulta);
        b.campos({S("INICIO", 255), S("FIM", 255), S("STA_PROFESSOR_TITULAR", 1), S("TPO_REGIME_TRABALHO", 2),
                  S("DSC_VINCULO", 30), SI("NRO_CARGA_HORARIA"), SI("SEQ_ATIVIDADE"), S("NRO_ID_TARQ", 16),
                  SI("SEQ_HISTORICO"), S("MES_INIC", 2), S("MES_FIM", 2), S("ANO_INIC", 4), S("ANO_FIM", 4),
                  S("NomeMesInicio", 12), S("NomeMesFim", 12)});
        add(b);
    }
    {   // The last three are Copied texts (names from the catalogue or the professor's own list).
        Builder b("En_Professor_Visitante", Sessao, Consulta);
        b.campos({S("COD_INST", 12), S("COD_INST_OUTRA", 12), S("NRO_ID_TARQ", 16), SI("SEQ_ATIVIDADE"),
                  SI("SEQ_HISTORICO"), S("Nme_Instituicao", 75), S("Sgl_Instituicao", 16), S("Nme_Pais", 20)});
        add(b);
    }
    {
        Builder b("En_Atuacao_Academica", Sessao, Consulta);
        b.campos({S("INICIO", 255), S("FIM", 255), S("DSC_PERC_CARGA_HORARIA", 15), S("STA_DOCENCIA", 1),
                  S("STA_PESQUISA", 1), S("STA_ORIENTACAO", 1), S("TXT_COMENTARIO", 60), S("NRO_ID_TARQ", 16),
                  SI("SEQ_ATIVIDADE"), SI("SEQ_FUNCAO_ATIV"), SI("SEQ_ATUACAO_ACAD"), S("MES_INIC", 2),
                  S("MES_FIM", 2), S("ANO_BASE", 4), S("dscPercentualCargaHoraria", 22), S("NomeMesInicio", 12),
                  S("NomeMesFim", 12)});
        add(b);
    }
    {
        Builder b("En_Numero_Orientados", Sessao, Consulta);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_ATIVIDADE"), SI("SEQ_FUNCAO_ATIV"), S("ANO_BASE", 4),
                  SI("NRO_ESPECIALIZACAO"), SI("NRO_MESTRADO_ACAD"), SI("NRO_MESTRADO_PROFIS"), SI("NRO_DOUTORADO"),
                  SI("NRO_PROJETO_FINAL"), SI("NRO_INIC_CIENTIFICA"), SI("NRO_TUTORIA"), SI("NRO_OUTROS")});
        add(b);
    }
    {
        Builder b("Fl_Numero_Orientados_Complemento", Sessao, Modulo);
        b.campos({S("NRO_ID_TARQ", 16), I("SEQ_ATIVIDADE"), I("SEQ_FUNCAO_ATIV"), S("ANO_BASE", 4),
                  I("CARGA_HORARIA_ANUAL"), I("NUMERO_DISCIPLINAS")});
        add(b);
    }
    {
        // The AutoInc Seq_OutraAtuacao numbers rows by itself. Each of the four indexes covers
        // exactly one field, which gives the grid-title sort (AlternaOrdemIndice) an index to pick
        // for each of those columns.
        Builder b("Fl_Outra_Atuacao", Sessao, Modulo);
        b.campos({S("NRO_ID_TARQ", 16), I("SEQ_ATIVIDADE"), I("SEQ_FUNCAO_ATIV"), S("ANO_BASE", 4),
                  S("IdLocal_Atividade", 2), S("IdTipo_Atividade", 2), S("Dsc_Pais", 20), S("Cod_UF", 2),
                  S("Comentário", 100), S("Sgl_Pais", 3), AI("Seq_OutraAtuacao"), SI("Cod_TipoRestricao")})
            .indice("cdsOutraAtuacaoIndexEntidade", "IdLocal_Atividade")
            .indice("cdsOutraAtuacaoIndexAtividade", "IdTipo_Atividade")
            .indice("cdsOutraAtuacaoIndexPais", "Dsc_Pais")
            .indice("cdsOutraAtuacaoIndexUF", "Cod_UF");
        add(b);
    }
    {
        Builder b("En_Treinamento", Sessao, Consulta);
        b.campos({S("NRO_ID_TARQ", 16), S("SEQ_TREINAMENTO", 50), S("COD_AREA_CONHEC", 8), S("ANO_INIC", 4),
                  S("MES_INI", 2), S("ANO_FIM", 4), S("MES_FIM", 2), S("COD_NIVEL_FORM", 1), S("SGL_INST", 15),
                  S("NME_INST", 60), S("SGL_PAIS", 3), S("NomePais", 20), S("Nivel", 40), S("DSC_ABREV", 20),
                  S("ANO_MES", 1)});
        add(b);
    }

    // ---- Session folder: research projects ----------------------------------------------------

    {
        Builder b("En_Projeto_PPG", Sessao, Consulta);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_ATIVIDADE"), SI("SEQ_FUNCAO_ATIV"), SI("SEQ_PROJETO"),
                  S("ANO_INIC", 4), S("ANO_FIM", 4), S("TXT_NOME_PROJETO", 60), S("TPO_SITUACAO", 1),
                  S("TPO_NATUREZA", 1), SI("NRO_GRADUACAO"), SI("NRO_ESPECIALIZACAO"), SI("NRO_MESTRADO_ACAD"),
                  SI("NRO_MESTRADO_PROFIS"), SI("NRO_DOUTORADO"), M("DSC_PROJETO"), S("Situacao", 40),
                  S("Natureza", 40)});
        add(b);
    }
    {
        // A CopiaCV table. ConfereEstrutura only checks that each catalogued field and index is
        // present; extra fields, order, spelling and types are not compared.
        Builder b("Re_Projeto_Equipe", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_ATIVIDADE"), SI("SEQ_FUNCAO_ATIV"), SI("SEQ_PROJETO"),
                  I("SEQ_COAUTOR"), S("STA_RESPONSAVEL", 1)});
        add(b);
    }
    {
        Builder b("Re_Projeto_Producao", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_ATIVIDADE"), SI("SEQ_FUNCAO_ATIV"), SI("SEQ_PROJETO"),
                  SI("SEQ_PRODUCAO")});
        add(b);
    }
    {
        Builder b("En_Projeto_Financiador", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_ATIVIDADE"), SI("SEQ_FUNCAO_ATIV"), SI("SEQ_PROJETO"),
                  SI("SEQ_FINANCIADOR"), S("COD_INST", 12), S("COD_INST_OUTRA", 12), S("TPO_NATUREZA", 1),
                  S("NME_COMPLEMENTOAGENCIA", 20), I("NUM_MESES")});
        add(b);
    }
    {
        // MaximaSeqFinanciador is an aggregate giving the highest SEQ_FINANCIADOR among the rows.
        // Example: with rows 1, 2 and 5 it yields 5.
        Builder b("Fl_Projeto_Financiador", Sessao, Modulo);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_ATIVIDADE"), SI("SEQ_FUNCAO_ATIV"), SI("SEQ_PROJETO"),
                  SI("SEQ_FINANCIADOR"), S("COD_INST", 12), S("COD_INST_OUTRA", 12), S("TPO_NATUREZA", 1),
                  S("Nme_ComplementoAgencia", 20), I("Num_Meses"), S("Nme_Instituicao", 75),
                  S("Sgl_Instituicao", 16)})
            .agregado("MaximaSeqFinanciador", "MAX(SEQ_FINANCIADOR)");
        add(b);
    }

    // ---- Session folder: intellectual production ---------------------------------------------

    {   // IdiomaPais and TeseAssociada are Copied texts of the production list query.
        Builder b("Fl_Producoes_Selecionadas", Sessao, Consulta);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), I("Escolha"), S("COD_TIPO_PRODUCAO", 3),
                  S("Titulo_Producao", 255), S("DSC_ABREV", 20), S("DSC_IDIOMA", 15), S("IdiomaPais", 36),
                  S("Tipo", 255), S("TeseAssociada", 3)});
        add(b);
    }
    {
        // Holds only the sequence numbers of the productions left unmarked.
        Builder b("Fl_Producoes_Nao_Selecionadas", Sessao, Modulo);
        b.campos({I("SEQ_PRODUCAO")});
        add(b);
    }
    {   // Empty model of the marks being edited; ships in the tables folder, never written.
        // This is the only Modulo table kept in the tables folder that is not loaded per session.
        // Its empty copy ships flagged as an installation file.
        Builder b("Fl_Producoes_Temporaria", Tabelas, Modulo);
        b.instalacao().campos({I("Seq_Producao")});
        add(b);
    }
    {
        Builder b("En_Producao_Cientif_Tecnol", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("COD_TIPO_PRODUCAO", 3), S("COD_SUBTIPO_PRODUCAO", 2),
                  S("TXT_TITULO_PRODUCAO", 255), S("ANO_PRODUCAO", 4), S("SGL_PAIS", 3), S("COD_IDIOMA", 2),
                  S("TPO_MEIO", 1), S("URL_PRODUCAO", 255), M("TXT_OBSERVACAO"), S("TXT_TPO_COMPLEMENTAR", 60),
                  SI("SEQ_ORDEM_AUTORIA"), S("DSC_ABREV", 20), S("Flag", 1), I("Id_Producao")});
        add(b);
    }
    {
        Builder b("En_Artigo_Trabalho_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("TXT_TITULO_PERIODICO_PUBLIC", 255),
                  S("TXT_EDITORA", 60), S("TXT_CIDADE_EDITORA", 60), S("NRO_VOLUME", 10), S("NRO_FASCICULO", 10),
                  S("NRO_SERIE", 10), S("NRO_PAGINA_INICIAL", 8), S("NRO_PAGINA_FINAL", 8), S("TXT_ISSN_ISBN", 20),
                  S("TXT_TITULO_EVENTO", 255), S("ANO_REALIZACAO_EVENTO", 4), S("TXT_CIDADE_EVENTO", 60),
                  S("NME_AUTOR_TRADUZIDO", 120), S("TXT_TITULO_OBRA_ORIGINAL", 255), S("COD_IDIOMA_OBRA_ORIGINAL", 2),
                  S("NRO_REVISAO", 10), S("TXT_FORMACAO_INSTRUMENTAL", 120), DT("DTA_PUBLICACAO")});
        add(b);
    }
    {
        Builder b("En_Livro_Capitulo_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("TXT_TITULO_LIVRO_CAP", 255),
                  S("TXT_ORGANIZADORES", 255), S("NRO_EDICAO_LIVRO", 4), S("TXT_EDITORA", 60),
                  S("TXT_CIDADE_EDITORA", 60), S("NRO_VOLUME", 10), S("NRO_FASCICULO", 10), S("NRO_SERIE", 10),
                  S("NRO_PAGINAS_LIVRO", 6), S("NRO_PAGINA_INICIAL_CAP", 8), S("NRO_PAGINA_FINAL_CAP", 8),
                  S("TXT_ISBN", 20)});
        add(b);
    }
    {
        Builder b("En_Produto_Processo_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("TXT_FINALIDADE", 255), SI("NRO_DURACAO"),
                  SI("NRO_PAGINAS"), S("TPO_DISPONIBILIDADE", 30), S("NME_INST_PROMOTORA_FINANC", 75),
                  S("TXT_CIDADE", 60), S("TXT_LOCAL", 80), S("TXT_EDITORA", 60), S("TXT_TEMA", 120),
                  S("TXT_TECNICA", 120), S("TXT_AREA_REPRESENTADA", 120), S("TPO_PARTICIPACAO_AUTORES", 30),
                  S("TXT_PLATAFORMA", 60), S("TXT_AMBIENTE", 60), S("STA_REGISTRO", 1), S("TXT_NOME_OBRA", 120),
                  S("TXT_AUTOR_OBRA", 120), S("ANO_OBRA", 4), S("TPO_ACERVO", 30), S("TXT_MAT_EMPREGADO", 120),
                  S("STA_ITINERANTE", 1), S("STA_CATALOGO", 1), S("TXT_EMISSORA", 60), DT("DTA_APRESENTACAO"),
                  S("TXT_PROJETO_PESQUISA", 120), S("NME_EVENTO", 120)});
        add(b);
    }
    {
        Builder b("En_Artistica_Demais", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("TPO_EVENTO", 30), S("TPO_ATIV_AUTORES", 30),
                  S("STA_OBRA_INEDITA", 1), S("TXT_PREMIACAO", 120), S("TXT_EXPOSICAO", 120),
                  S("TXT_AUTOR_OBRA_REF", 120), S("ANO_OBRA_REF", 4), SI("NRO_DURACAO"), SI("NRO_PAGINAS"),
                  S("NME_INST_PROMOTORA", 75), S("TXT_LOCAL_EVENTO", 80), S("TXT_CIDADE", 60),
                  S("TXT_FORMACAO_INSTRUMENTAL", 120), S("TXT_CATALOGO_REGISTRO", 60), S("TXT_EMISSORA", 60),
                  DT("DTA_EVENTO"), S("TXT_MAT_EMPREGADO", 120), S("TXT_NOME_EVENTO", 120), S("TPO_ACERVO", 30),
                  S("TXT_FINALIDADE", 255)});
        add(b);
    }
    {
        Builder b("En_Patente", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("NRO_PATENTE", 20), DT("DTA_DEPOSITO"),
                  S("SGL_PAIS", 3)});
        add(b);
    }
    {
        Builder b("Re_Setor_Producao_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("COD_SETOR_ECON", 4)});
        add(b);
    }
    {
        Builder b("Re_Plv_Chave_Producao_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), I("SEQ_PLV_CHAVE"), SI("SEQ_IMPORTANCIA")});
        add(b);
    }
    {
        Builder b("Re_Area_Producao_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), SI("SEQ_AREA_PRODUCAO"), S("COD_AREA_CONHEC", 8),
                  S("COD_AREA_CONHEC_OUTRA", 8)});
        add(b);
    }
    {
        Builder b("Re_CoAutor_Producao_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), I("SEQ_COAUTOR"), SI("SEQ_ORDEM_AUTORIA"),
                  S("Flag", 1)});
        add(b);
    }
    {
        Builder b("En_Tese_Orientada_RH", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("NME_AUTOR", 60), S("TPO_ORIENTACAO", 1),
                  S("COD_CURSO", 8), S("COD_CURSO_OUTRO", 8), S("COD_INST_TESE", 12), S("COD_INST_OUTRA_TESE", 12),
                  S("COD_INST_FOMENTO", 12), S("COD_INST_OUTRA_FOMENTO", 12)});
        add(b);
    }
    {
        Builder b("En_Plv_Chave", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), I("SEQ_PLV_CHAVE"), S("NME_PLV_CHAVE", 60)});
        add(b);
    }
    {   // At the final save it holds the rows and fields of Fl_CoAutor_Documento.
        // Same columns as Fl_CoAutor_Documento, but without its four indexes.
        Builder b("En_CoAutor", Sessao, CV);
        b.campos(colunasCoautor()).campos({S("Dsc_PaisNascimento", 30), S("Num_Documento", 20)});
        add(b);
    }
    {
        Builder b("Fl_CoAutor_Documento", Sessao, CV);
        b.campos(colunasCoautor())
            .campos({S("Dsc_PaisNascimento", 30), S("Num_Documento", 20)})
            .indice("IndiceNME_COAUTOR", "NME_COAUTOR")
            .indice("IndiceNME_CITACAO_BIBLIOGRAFICA", "NME_CITACAO_BIBLIOGRAFICA")
            .indice("IndiceDsc_PaisNascimento", "Dsc_PaisNascimento")
            .indice("IndiceNum_Documento", "Num_Documento");
        add(b);
    }
    {
        Builder b("Fl_Tese_Financiador", Sessao, Modulo);
        b.campos({S("NRO_ID_TARQ", 16), I("Seq_Producao"), I("Seq_Financiador"), S("Cod_Inst_Outra", 12),
                  S("Cod_Inst", 12), S("Tpo_Natureza", 1), S("Nme_Instituicao", 75), I("Num_Meses"),
                  S("Nme_ComplementoAgencia", 20), S("Sgl_Instituicao", 16)})
            .agregado("MaximaSeqFinanciador", "MAX(Seq_Financiador)");
        add(b);
    }
    {
        Builder b("Fl_Vinculo_Trabalho_Conclusao", Sessao, Modulo);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), SI("SEQ_TESE"), S("COD_NIVEL_FORM", 1),
                  S("STA_CONCLUIDA", 3), S("ANO_CONCLUSAO", 4), S("SGL_INST", 16), S("NME_INST", 75),
                  S("PAIS_INST", 20), S("NME_ORIENTADOR", 60), S("STA_PROGRAMA", 1), I("SEQ_ATIVIDADE"),
                  I("SEQ_FUNCAO_ATIV"), S("ANO_BASE", 4), I("SEQ_ORIENTADOR")});
        add(b);
    }
    {   // Carried unchanged from an earlier session. Its layout was never written down anywhere;
        // a table without fields cannot be saved, so it gets this minimal one (and an empty copy
        // ships in the tables folder). A file with another layout replaces it when loaded.
        Builder b("Fl_Dados_Evento_Producao", Sessao, Modulo);
        // A two-field layout, enough to give the table fields so that it can be saved;
        // instalacao() also ships an empty copy of it.
        b.instalacao().campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO")});
        add(b);
    }
    {
        Builder b("Fl_Ref_Producoes_Selecionadas", Sessao, Modulo);
        // The field names here are lower case. For non-CV tables ConfereEstrutura compares a found
        // field's name to this spelling with exact case.
        b.campos({S("nro_id_tarq", 16), SI("seq_producao"), M("referencia")});
        add(b);
    }
    {
        Builder b("Producao_EdicaoAnais", Sessao, Modulo);
        b.campos({S("NRO_ID_TARQ", 16), SI("SEQ_PRODUCAO"), S("EDICAO_ANAIS", 10), S("TITULO_ANAIS", 255)});
        add(b);
    }

    // ---- Reference copies of CV tables -------------------------------------------------------

    {
        // The five shared CV reference copies live in the tables folder: En_Pais, En_Nivel_Form,
        // En_Area_Conhec, En_Instituicao and En_Curso.
        Builder b("En_Pais", Tabelas, CV);
        b.campos({S("SGL_PAIS", 3), S("DSC_ABREV", 20), SI("SEQ_IMPORTANCIA")});
        add(b);
    }
    {
        Builder b("En_Nivel_Form", Tabelas, CV);
        b.campos({S("COD_NIVEL_FORM", 1), S("DSC_NIVEL_FORM", 50), SI("SEQ_ORDEM_NIVEL_FORM")});
        add(b);
    }
    {
        Builder b("En_Area_Conhec", Tabelas, CV);
        b.campos({S("COD_AREA_CONHEC", 8), S("COD_GRANDE_AREA", 8), S("COD_AREA", 8), S("COD_SUBAREA", 8),
                  S("COD_ESPECIALIDADE", 8), S("NME_AREA_CONHEC", 85)});
        add(b);
    }
    {
        Builder b("En_Instituicao", Tabelas, CV);
        b.campos({S("COD_INST", 12), S("COD_INST_VITRUM", 12), S("COD_INST_MACRO", 12), S("NME_INST", 75),
                  S("SGL_INST", 16), S("SGL_PAIS", 3), S("SGL_UF_END_INST", 2), S("STA_AGENCIA_FOMENTO", 1),
                  S("COD_SETOR_ECON", 4)});
        add(b);
    }
    {
        Builder b("En_Curso", Tabelas, CV);
        b.campos({S("COD_CURSO", 8), S("DSC_CURSO", 75), S("COD_INST", 12), S("COD_NIVEL_CURSO", 2),
                  S("COD_AREA_CONHEC", 8), S("COD_CURSO_NORVA", 13)});
        add(b);
    }
    {
        // This table and the two after it are the per-professor CV copies, kept in the session
        // folder.
        Builder b("En_Instituicao_Outra", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), S("COD_INST_OUTRA", 12), S("SGL_UF_END_INST", 2), S("SGL_PAIS", 3),
                  S("NME_INST", 75), S("SGL_INST", 16), S("COD_INST", 12), S("STA_AGENCIA_FOMENTO", 1),
                  S("STA_INSTITUICAO_ENSINO", 1)});
        add(b);
    }
    {
        Builder b("En_Area_Conhec_Outra", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), S("COD_AREA_CONHEC_OUTRA", 8), S("NME_AREA_CONHEC", 85),
                  S("COD_ESPECIALIDADE", 8), S("COD_SUBAREA", 8), S("COD_AREA", 8), S("COD_GRANDE_AREA", 8)});
        add(b);
    }
    {
        Builder b("En_Curso_Outro", Sessao, CV);
        b.campos({S("NRO_ID_TARQ", 16), S("COD_CURSO_OUTRO", 8), S("COD_INST_OUTRA", 12), S("COD_INST", 12),
                  S("COD_AREA_CONHEC_OUTRA", 8), S("COD_AREA_CONHEC", 8), S("DSC_CURSO_OUTRO", 75),
                  S("COD_NIVEL_CURSO", 2)});
        add(b);
    }

    // ---- Tables folder: lists that ship with the module -----------------------------------------

    {
        // Lists that ship with the module. Each is flagged instalacao(), so it is among the files
        // TabelasInstalacao returns.
        Builder b("Fl_MesesAno", Tabelas, Modulo);
        b.instalacao().campos({S("Codigo", 2), S("Descricao", 12)});
        add(b);
    }
    {
        Builder b("Fl_Expectativa_Atuacao", Tabelas, Modulo);
        b.instalacao().campos({S("Codigo", 2), S("Descricao", 40)});
        add(b);
    }
    {
        Builder b("Fl_Vinculo_Atual", Tabelas, Modulo);
        b.instalacao().campos({S("Codigo", 2), S("Descricao", 40)});
        add(b);
    }
    {
        Builder b("Fl_Natureza_Projeto", Tabelas, Modulo);
        b.instalacao().campos({S("Codigo", 1), S("Descricao", 40)});
        add(b);
    }
    {
        Builder b("Fl_Situacao_Projeto", Tabelas, Modulo);
        b.instalacao().campos({S("Codigo", 1), S("Descricao", 40)});
        add(b);
    }
    {
        // porAno() sets filtradaPorAno, marking a list whose rows are restricted to the session's
        // base year.
        Builder b("Fl_Tipo_Natureza_Vinculo", Tabelas, Modulo);
        b.instalacao().porAno().campos({AI("Sequencia"), S("AnoBase", 4), S("Codigo", 2), S("Descricao", 40)});
        add(b);
    }
    {
        Builder b("Fl_Percentual_Carga_Horaria", Tabelas, Modulo);
        b.instalacao().campos({AI("Sequencia"), S("Codigo", 1), S("Descricao", 40)});
        add(b);
    }
    {
        Builder b("Fl_Local_Atividade", Tabelas, Modulo);
        b.instalacao().porAno().campos({AI("Sequencia"), S("AnoBase", 4), S("Codigo", 2), S("Descricao", 60)});
        add(b);
    }
    {
        Builder b("Fl_Tipo_Atividade", Tabelas, Modulo);
        b.instalacao().porAno().campos({AI("Sequencia"), S("AnoBase", 4), S("Codigo", 2), S("Descricao", 40),
                                        S("Grupo", 2)});
        add(b);
    }
    {
        Builder b("Fl_Programa_Agencia", Tabelas, Modulo);
        b.instalacao().porAno().campos({AI("cod_ProgramaAgencia"), S("dsc_ProgramaAgencia", 20), S("Ano_Base", 4),
                                        S("Cod_Inst", 12)});
        add(b);
    }
    {
        Builder b("Fl_Natureza_Financiamento", Tabelas, Modulo);
        b.instalacao().porAno().campos({AI("Sequencia"), S("Codigo", 2), S("Descricao", 40), S("AnoBase", 20)});
        add(b);
    }
    {
        Builder b("En_tipo_producao_relatorio", Tabelas, Modulo);
        b.instalacao().campos({S("COD_TIPO_PRODUCAO", 3), S("TPO_PRODUCAO_PLURAL", 80)});
        add(b);
    }
    {
        Builder b("Fl_MensagensErros", Tabelas, Modulo);
        b.instalacao().campos({I("COD_MSG"), I("SEQ_MSG"), S("NME_MSG_SIST", 255), S("NME_FORM", 50),
                               S("NME_PASTA", 50), I("NRO_PAGINA"), S("NME_CAMPO_FOCUS", 50), S("NME_TABELA", 50),
                               S("NME_CAMPO", 50), S("NME_CHAVES", 100), S("DSC_MSG", 50),
                               S("NME_CAMPO_TITULO", 50), S("MODULO", 50), S("TELA", 50), S("REGRA", 50)});
        add(b);
    }
    {
        Builder b("col_producao_detalhamento", Tabelas, Modulo);
        b.instalacao().campos({S("AnoBase", 4), I("IdTipoProducao"), S("LmpcAttrName", 60), I("Codigo"),
                               S("Obrigatorio", 1), S("TipoConteudo", 1)});
        add(b);
    }
    {
        Builder b("PaisesVitrumNorva", Tabelas, Modulo);
        // The index carries the same name as the field it covers.
        b.instalacao().campos({S("DSC_ABREV", 20), S("Codigo", 2)}).indice("DSC_ABREV", "DSC_ABREV");
        add(b);
    }

    // ---- In-memory tables of the data modules (no file) ---------------------------------------

    {
        // A memory-only table has no file name, so only its table name finds it through
        // BuscaTabela.
        Builder b("cdsPaisesNorva", Memoria, Modulo);
        b.campos({S("Codigo", 2), S("Descricao", 20)});
        add(b);
    }
    {
        Builder b("cdsNiveisDisciplinas", Memoria, Modulo);
        b.campos({S("fldCodNivelDisciplina", 1), S("fldNomeNivelDisciplina", 40)});
        add(b);
    }
    {
        Builder b("cdsDisciplinas", Memoria, Modulo);
        b.campos({I("Codigo1"), I("Codigo2"), SI("Numero")});
        add(b);
    }
    {   // Replaced by the copy of the training-level query at the initial load.
        // Its catalogued layout applies only until the copy of the training-level query takes its
        // place.
        Builder b("cdsNivelFormacao", Memoria, Consulta);
        b.campos({S("COD_NIVEL_FORM", 1), S("Nivel", 50), SI("SEQ_ORDEM_NIVEL_FORM")});
        add(b);
    }
    return v;
}

// Turns a table or file name into its lookup key. It trims surrounding blanks, drops one trailing
// ".cds" in any case and case-folds the rest. Example: "  Fl_MesesAno.CDS " becomes "fl_mesesano",
// the same key as "FL_MESESANO".
QString chave(const QString& nome)
{
    QString n = nome.trimmed();
    if (n.endsWith(QStringLiteral(".cds"), Qt::CaseInsensitive)) n.chop(4);
    return n.toCaseFolded();
}

// Built once, on first call, from the finished catalogue. Each table is registered under its name
// key and, when it has a file, under its file key. When both give the same key, the second insert
// just stores the same index again; when two tables shared a key, the later one would win.
const QHash<QString, int>& indicePorNome()
{
    static const QHash<QString, int> h = [] {
        QHash<QString, int> r;
        const auto& c = Catalogo();
        for (int i = 0; i < int(c.size()); ++i) {
            r.insert(chave(c[std::size_t(i)].nome), i);
            if (!c[std::size_t(i)].arquivo.isEmpty()) r.insert(chave(c[std::size_t(i)].arquivo), i);
        }
        return r;
    }();
    return h;
}

} // namespace

// Finds a field by name, ignoring letter case, with a linear scan. Returns the first match, or
// nullptr when the table has no such field.
const TCampo* TTabela::campo(const QString& nomeCampo) const
{
    for (const TCampo& c : campos)
        if (c.nome.compare(nomeCampo, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const std::vector<TTabela>& Catalogo()
{
    // Built on the first call only, and never changed afterwards, so every pointer into it stays
    // valid.
    static const std::vector<TTabela> c = construir();
    return c;
}

// Returns pointers into the static catalogue, in catalogue order, for every entry flagged
// instalacao, whatever its location.
std::vector<const TTabela*> TabelasInstalacao()
{
    std::vector<const TTabela*> r;
    for (const TTabela& t : Catalogo())
        if (t.instalacao) r.push_back(&t);
    return r;
}

// Accepts a table name or a file name, with or without ".cds", in any letter case. Returns nullptr
// for anything not catalogued.
const TTabela* BuscaTabela(const QString& nome)
{
    const auto& h = indicePorNome();
    const auto it = h.constFind(chave(nome));
    return it == h.constEnd() ? nullptr : &Catalogo()[std::size_t(*it)];
}

// The throwing form of BuscaTabela. The plat::Exception message names the table that was asked
// for.
const TTabela& Tabela(const QString& nome)
{
    if (const TTabela* t = BuscaTabela(nome)) return *t;
    throw plat::Exception(QStringLiteral("Tabela '%1' não consta do catálogo").arg(nome));
}

// Closes the dataset and replaces its field and index definitions with the catalogue's. Aggregates
// are added only when no field of that name exists yet, so calling this again on the same dataset
// does not add them twice.
void DefineEstrutura(TClientDataSet& tabela, const TTabela& def)
{
    tabela.Close();
    tabela.FieldDefs().Clear();
    for (const TCampo& c : def.campos) tabela.FieldDefs().Add(c.nome, c.tipo, c.tamanho);
    tabela.IndexDefs().Clear();
    for (const TIndice& i : def.indices) tabela.IndexDefs().Add(i.nome, i.campos, i.opcoes);
    for (const TAgregado& a : def.agregados)
        if (!tabela.FindField(a.nome)) tabela.AddAggregateField(a.nome, a.expressao);
}

// Applies the catalogued layout and then creates the dataset from it, discarding whatever rows it
// held.
void CriaTabela(TClientDataSet& tabela, const TTabela& def)
{
    DefineEstrutura(tabela, def);
    tabela.CreateDataSet();
}

// Raises through Tabela when the name is not in the catalogue.
void CriaTabela(TClientDataSet& tabela, const QString& nome) { CriaTabela(tabela, Tabela(nome)); }

// String types show their size, e.g. ftString with 60 gives "String(60)". Other types use the
// platform's type name alone.
QString DescreveTipo(TFieldType tipo, int tamanho)
{
    if (tipo == ftString) return QStringLiteral("String(%1)").arg(tamanho);
    return FieldTypeName(tipo);
}

// Returns one text per difference; an empty list means the dataset matches. Every origin except
// CopiaCV is checked exactly: field count, position and spelling. Types are compared for Modulo
// tables, and for CopiaConsulta tables only when tiposDeConsulta is false. CopiaCV tables only
// need the catalogued fields and indexes to be present.
QStringList ConfereEstrutura(const TClientDataSet& tabela, const TTabela& def, bool tiposDeConsulta)
{
    QStringList dif;
    const TFieldDefs& defs = tabela.FieldDefs();
    const bool exata = def.origem != TOrigem::CopiaCV;
    const bool comTipos = def.origem == TOrigem::Modulo || (def.origem == TOrigem::CopiaConsulta && !tiposDeConsulta);
    // Example: a Modulo table whose file holds 13 fields where 12 are catalogued yields "13 campos
    // em vez de 12".
    if (exata && defs.Count() != int(def.campos.size()))
        dif << QStringLiteral("%1 campos em vez de %2").arg(defs.Count()).arg(def.campos.size());
    for (int i = 0; i < int(def.campos.size()); ++i) {
        const TCampo& c = def.campos[std::size_t(i)];
        const int pos = defs.IndexOf(c.nome);
        // When a field is missing, its other checks are skipped, so each missing field produces
        // exactly one message.
        if (pos < 0) {
            dif << QStringLiteral("falta o campo %1").arg(c.nome);
            continue;
        }
        const TFieldDef& d = defs[pos];
        // Positions are zero-based. Example: a field catalogued third but found fourth gives "na
        // posição 3 em vez de 2".
        if (exata && pos != i) dif << QStringLiteral("campo %1 na posição %2 em vez de %3").arg(c.nome).arg(pos).arg(i);
        if (exata && d.Name != c.nome) dif << QStringLiteral("campo %1 grafado %2").arg(c.nome, d.Name);
        // For string fields the size must also match. Example: String(60) found where String(75)
        // is catalogued is reported; for other types the size is not compared.
        if (comTipos && (d.DataType != c.tipo || (c.tipo == ftString && d.Size != c.tamanho)))
            dif << QStringLiteral("campo %1 é %2 em vez de %3")
                       .arg(c.nome, DescreveTipo(d.DataType, d.Size), DescreveTipo(c.tipo, c.tamanho));
    }
    // Indexes are checked for every origin, with their field lists compared ignoring case. Indexes
    // the dataset has beyond the catalogued ones are not reported.
    for (const TIndice& i : def.indices) {
        const TIndexDef* d = tabela.IndexDefs().Find(i.nome);
        if (!d) dif << QStringLiteral("falta o índice %1").arg(i.nome);
        else if (d->Fields.compare(i.campos, Qt::CaseInsensitive) != 0)
            dif << QStringLiteral("índice %1 sobre %2 em vez de %3").arg(i.nome, d->Fields, i.campos);
    }
    return dif;
}

} // namespace dexcat
