/*
 * Describes the seven bibliographic production kinds and groups them into the family that
 * GerarProducoes hands to GerarFamilia. Each accessor builds its description once into a
 * function-local static and returns a reference to it. Each entry pairs a code prefix with a
 * details file, a list of production steps and a list of detail steps. Articles, papers in
 * proceedings, translations, scores, press articles and other works read their details from
 * kArtigoTrabalho; books and chapters read them from kLivroCapitulo. TLivros is the only kind here
 * with two entries.
 */
#include "export/uExpXMLProducaoBibliografica.h"

namespace bibliografica {

namespace {
const char* const kArtigoTrabalho = "En_Artigo_Trabalho_RH.cds";
// tecnica::TEditoria writes this file name as a literal in its "133" entry, so the two strings
// have to stay identical.
const char* const kLivroCapitulo = "En_Livro_Capitulo_RH.cds";

} // namespace

const TDescricaoTipo& TArtigoPeriodico()
{
    // Text keys read from COD_TIPO_PRODUCAO: a type of "112" writes natureza as "Resumo".
    static const TMapaCodigo natureza{TMapaCodigo::Texto, {{"111", "Trabalho Completo"}, {"112", "Resumo"}}};
    static const TDescricaoTipo d = DescricaoTipo(
        "TArtigoPeriodico", quorel::el_Artigo_periodico, "Artigo em Periódico", 1,
        {{QStringLiteral("11"), QString::fromLatin1(kArtigoTrabalho),
          {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Idioma(), Meio(), Url(), Observacao()},
          {Valor("titulo_periodico", "TXT_TITULO_PERIODICO_PUBLIC"), Valor("volume", "NRO_VOLUME"),
           Valor("fasciculo", "NRO_FASCICULO"), Valor("serie", "NRO_SERIE"),
           Valor("num_pagina_inicial", "NRO_PAGINA_INICIAL"), Valor("num_pagina_final", "NRO_PAGINA_FINAL"),
           Valor("issn", "TXT_ISSN_ISBN"), Valor("nome_editora", "TXT_EDITORA")}}});
    return d;
}

const TDescricaoTipo& TLivros()
{
    // Integer keys read from the subtype column, not the type column. A whole book ("131") with
    // subtype 2 writes natureza as "Texto integral".
    static const TMapaCodigo natureza{TMapaCodigo::Inteiro,
                                      {{"1", "Coletânea"}, {"2", "Texto integral"}, {"3", "Verbete"}, {"4", "Outra"}}};
    // Builds the detail list shared by both book entries. Only the pages step differs between
    // them, so the caller passes it in, and it always sits fourth, after cidade_editora.
    const auto detalhe = [](TPasso paginas) {
        return std::vector<TPasso>{ValorNaoVazio("num_edicao_revisao", "NRO_EDICAO_LIVRO"),
                                   Valor("nome_editora", "TXT_EDITORA"),
                                   Valor("cidade_editora", "TXT_CIDADE_EDITORA"),
                                   paginas,
                                   Valor("volume", "NRO_VOLUME"),
                                   Valor("fasciculo", "NRO_FASCICULO"),
                                   Valor("serie", "NRO_SERIE"),
                                   Valor("isbn", "TXT_ISBN"),
                                   Valor("titulo_obra", "TXT_TITULO_LIVRO_CAP"),
                                   Valor("nome_editor", "TXT_ORGANIZADORES")};
    };
    // Whole books ("131") map natureza from the subtype and read pages from NRO_PAGINAS_LIVRO.
    // Chapters ("132") write a fixed "Capítulo" and take pages through PaginasCapitulo. The
    // sibling code "133" belongs to tecnica::TEditoria.
    static const TDescricaoTipo d = DescricaoTipo(
        "TLivros", quorel::el_Livro, "Livro", 2,
        {{QStringLiteral("131"), QString::fromLatin1(kLivroCapitulo),
          {Mapa("natureza", "COD_SUBTIPO_PRODUCAO", natureza), Pais(), Idioma(), Meio(), Url(), Observacao()},
          detalhe(ValorNaoVazio("num_paginas", "NRO_PAGINAS_LIVRO"))},
         {QStringLiteral("132"), QString::fromLatin1(kLivroCapitulo),
          {Fixo("natureza", "Capítulo"), Pais(), Idioma(), Meio(), Url(), Observacao()},
          detalhe(PaginasCapitulo("num_paginas"))}});
    return d;
}

const TDescricaoTipo& TTrabalhoAnais()
{
    // Text keys: a type of "121" writes natureza as "Completo".
    static const TMapaCodigo natureza{TMapaCodigo::Texto, {{"121", "Completo"}, {"122", "Resumo"}}};
    // titulo_anais reads TXT_TITULO_PERIODICO_PUBLIC, the same column TArtigoPeriodico uses for
    // the journal title. edicao_evento goes through EdicaoEvento instead of Valor.
    static const TDescricaoTipo d = DescricaoTipo(
        "TTrabalhoAnais", quorel::el_Trabalho_anais, "Trabalho em Anais", 3,
        {{QStringLiteral("12"), QString::fromLatin1(kArtigoTrabalho),
          {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Pais(), Idioma(), Meio(), Url(), Observacao()},
          {Valor("titulo_anais", "TXT_TITULO_PERIODICO_PUBLIC"), Valor("volume", "NRO_VOLUME"),
           Valor("fasciculo", "NRO_FASCICULO"), Valor("serie", "NRO_SERIE"),
           Valor("num_pagina_inicial", "NRO_PAGINA_INICIAL"), Valor("num_pagina_final", "NRO_PAGINA_FINAL"),
           Valor("nome_evento", "TXT_TITULO_EVENTO"), Valor("cidade_evento", "TXT_CIDADE_EVENTO"),
           Valor("isbn", "TXT_ISSN_ISBN"), EdicaoEvento("edicao_evento")}}});
    return d;
}

const TDescricaoTipo& TTraducao()
{
    static const TMapaCodigo natureza{TMapaCodigo::Texto, {{"1A1", "Artigo"}, {"1A2", "Livro"}, {"1A9", "Outra"}}};
    // A copy of the Idioma() step with only its attribute renamed, so the translation's language
    // is written as idioma_traducao. Because d is static, this copy is read only on the first
    // call, when d is built. The original work's language is a separate detail step made with
    // IdiomaSempre.
    TPasso idiomaTraducao = Idioma();
    idiomaTraducao.atributo = QStringLiteral("idioma_traducao");
    static const TDescricaoTipo d = DescricaoTipo(
        "TTraducao", quorel::el_Traducao, "Tradução", 4,
        {{QStringLiteral("1A"), QString::fromLatin1(kArtigoTrabalho),
          {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), idiomaTraducao, Pais(), Meio(), Url(), Observacao()},
          {Valor("autor_traduzido", "NME_AUTOR_TRADUZIDO"), Valor("titulo_obra_original", "TXT_TITULO_OBRA_ORIGINAL"),
           IdiomaSempre("idioma_obra_original", "COD_IDIOMA_OBRA_ORIGINAL"),
           Valor("nome_editora_traducao", "TXT_EDITORA"), Valor("cidade_editora", "TXT_CIDADE_EDITORA"),
           ValorNaoVazio("num_edicao_revisao", "NRO_REVISAO"), ValorNaoVazio("num_paginas", "NRO_PAGINA_FINAL"),
           Valor("volume", "NRO_VOLUME"), Valor("fasciculo", "NRO_FASCICULO"), Valor("serie", "NRO_SERIE"),
           Valor("isbn", "TXT_ISSN_ISBN")}}});
    return d;
}

const TDescricaoTipo& TPartituraMusical()
{
    static const TMapaCodigo natureza{TMapaCodigo::Texto,
                                      {{"1B1", "Canto"}, {"1B2", "Coral"}, {"1B3", "Orquestra"}, {"1B9", "Outra"}}};
    // Every detail step here is wrapped in Direto and built from Texto or Inteiro. num_paginas
    // reads NRO_PAGINA_FINAL. num_catalogo reads TXT_ISSN_ISBN, the column other kinds write as
    // issn or isbn.
    static const TDescricaoTipo d = DescricaoTipo(
        "TPartituraMusical", quorel::el_Partitura_musical, "Partitura Musical", 5,
        {{QStringLiteral("1B"), QString::fromLatin1(kArtigoTrabalho),
          {Mapa("natureza", "COD_TIPO_PRODUCAO", natureza), Pais(), Meio(), Url(), Observacao()},
          {Direto(Texto("formacao_instrumental", "TXT_FORMACAO_INSTRUMENTAL")),
           Direto(Texto("nome_editora", "TXT_EDITORA")), Direto(Texto("cidade_editora", "TXT_CIDADE_EDITORA")),
           Direto(Inteiro("num_paginas", "NRO_PAGINA_FINAL")), Direto(Texto("num_catalogo", "TXT_ISSN_ISBN"))}}});
    return d;
}

const TDescricaoTipo& TArtigoJornalRevista()
{
    // This kind has no natureza step and no code map. The date goes through Data on
    // DTA_PUBLICACAO, and cidade reads TXT_CIDADE_EVENTO.
    static const TDescricaoTipo d = DescricaoTipo(
        "TArtigoJornalRevista", quorel::el_Artigo_jornal_revista, "Artigo em Jornal ou Revista", 6,
        {{QStringLiteral("14"), QString::fromLatin1(kArtigoTrabalho),
          {Idioma(), Pais(), Meio(), Url(), Observacao()},
          {Valor("titulo_jornal_revista", "TXT_TITULO_PERIODICO_PUBLIC"), Data("data", "DTA_PUBLICACAO"),
           Valor("num_pagina_inicial", "NRO_PAGINA_INICIAL"), Valor("num_pagina_final", "NRO_PAGINA_FINAL"),
           Valor("cidade", "TXT_CIDADE_EVENTO"), Valor("issn", "TXT_ISSN_ISBN")}}});
    return d;
}

const TDescricaoTipo& TOutraProdBibliografica()
{
    // Every production and detail step is wrapped in Direto, including the shared Pais, Idioma,
    // Meio and Observacao. url comes from Texto on URL_PRODUCAO rather than from Url().
    static const TDescricaoTipo d = DescricaoTipo(
        "TOutraProdBibliografica", quorel::el_Outra_producao_bibliografica, "Outra Produção Bibliográfica", 7,
        {{QStringLiteral("1Z"), QString::fromLatin1(kArtigoTrabalho),
          {Direto(Texto("natureza", "TXT_TPO_COMPLEMENTAR")), Direto(Pais()), Direto(Idioma()), Direto(Meio()),
           Direto(Texto("url", "URL_PRODUCAO")), Direto(Observacao())},
          {Direto(Texto("nome_editora", "TXT_EDITORA")), Direto(Texto("cidade_editora", "TXT_CIDADE_EDITORA")),
           Direto(InteiroNaoVazio("num_paginas", "NRO_PAGINA_FINAL")), Direto(Texto("isbn_issn", "TXT_ISSN_ISBN"))}}});
    return d;
}

} // namespace bibliografica

const TDescricaoFamilia& TProducaoBibliografica::Familia()
{
    // The list order matches the context numbers 1 to 7, from TArtigoPeriodico to
    // TOutraProdBibliografica.
    static const TDescricaoFamilia f{"TProducaoBibliografica", &quorel::el_Bibliografica,
                                     {&bibliografica::TArtigoPeriodico(), &bibliografica::TLivros(),
                                      &bibliografica::TTrabalhoAnais(), &bibliografica::TTraducao(),
                                      &bibliografica::TPartituraMusical(), &bibliografica::TArtigoJornalRevista(),
                                      &bibliografica::TOutraProdBibliografica()}};
    return f;
}

void TProducaoBibliografica::GerarProducoes(IXMLQuorel_docente raiz)
{
    // Only the family choice lives here; the generation itself is done by GerarFamilia.
    GerarFamilia(Familia(), raiz);
}
