-- Queries of the production data module.
-- Lists of values that the module used to paste into the text through the macro
-- %TipoFiltro are parameters now: comma-separated text tested with InList(value, list)
-- (for example TipoFiltro = '12,15,31', or '0' when nothing is selected).

-- @query dstTiposProducaoCompleto
-- Groups and sub-groups of the kind catalogue.
SELECT TP.COD_TIPO_PRODUCAO, TP.TPO_PRODUCAO FROM EN_TIPO_PRODUCAO AS TP group by TP.COD_TIPO_PRODUCAO, TP.TPO_PRODUCAO having ((len(TP.COD_TIPO_PRODUCAO) < 3) and (TP.COD_TIPO_PRODUCAO < '4')) or ((len(TP.COD_TIPO_PRODUCAO) < 2) and (TP.COD_TIPO_PRODUCAO >= '4'))

-- @query dstDataSet
-- The base year's productions of a kind filter. The filter's three lists: groups
-- (pGrupos, e.g. '1,2'), sub-groups (pSubGrupos, e.g. '11,12,1A') and kinds (pTipos);
-- a kind passes when any list names it. An empty list names nothing.
-- @params NROID:text, Ano1:text, pGrupos:text, pSubGrupos:text, pTipos:text
SELECT PCT.NRO_ID_TARQ, PCT.SEQ_PRODUCAO, 1 as Escolha, PCT.COD_TIPO_PRODUCAO, [Left](PCT.TXT_TITULO_PRODUCAO,253) AS Titulo_Producao, PA.DSC_ABREV, ID.DSC_IDIOMA, ID.DSC_IDIOMA ||'/'|| PA.DSC_ABREV as IdiomaPais, IIf(((TP.SUB_GRUPO_PRODUCAO In ('13','14')) Or (TP.GRP_PRODUCAO In ('4')) Or (TP2.TPO_PRODUCAO Is Null)), TP.TPO_PRODUCAO, (TP2.TPO_PRODUCAO||' ('||TP.TPO_PRODUCAO)||')') AS Tipo, 'Não' as TeseAssociada
FROM ((EN_PRODUCAO_CIENTIF_TECNOL AS PCT INNER JOIN EN_PAIS AS PA ON PCT.SGL_PAIS = PA.SGL_PAIS) INNER JOIN EN_IDIOMA AS ID ON PCT.COD_IDIOMA = ID.COD_IDIOMA) INNER JOIN (EN_TIPO_PRODUCAO AS TP LEFT JOIN EN_TIPO_PRODUCAO AS TP2 ON TP.SUB_GRUPO_PRODUCAO = TP2.COD_TIPO_PRODUCAO) ON PCT.COD_TIPO_PRODUCAO = TP.COD_TIPO_PRODUCAO
WHERE (((PCT.NRO_ID_TARQ)=:NROID) AND ((PCT.ANO_PRODUCAO)=:Ano1) AND (PCT.COD_TIPO_PRODUCAO not in ('43','44','45','51')) AND (PCT.COD_TIPO_PRODUCAO in (select TP3.COD_TIPO_PRODUCAO from EN_TIPO_PRODUCAO TP3 where InList(TP3.grp_producao, :pGrupos) or InList(TP3.sub_grupo_producao, :pSubGrupos) or InList(TP3.COD_TIPO_PRODUCAO, :pTipos))))

-- @query dstProdAno
-- Every production of the base year (for the references), with what a reference takes from
-- the production itself: the whole title, the year and the professor's place among the
-- authors (the table is read once for the references).
-- @params NROID:text, Ano1:text
SELECT PCT.NRO_ID_TARQ, PCT.SEQ_PRODUCAO, 1 as Escolha, PCT.COD_TIPO_PRODUCAO, [Left](PCT.TXT_TITULO_PRODUCAO,253) AS Titulo_Producao, PA.DSC_ABREV, ID.DSC_IDIOMA, ID.DSC_IDIOMA ||'/'|| PA.DSC_ABREV as IdiomaPais, IIf(((TP.SUB_GRUPO_PRODUCAO In ('13','14')) Or (TP.GRP_PRODUCAO In ('4')) Or (TP2.TPO_PRODUCAO Is Null)), TP.TPO_PRODUCAO, (TP2.TPO_PRODUCAO||' ('||TP.TPO_PRODUCAO)||')') AS Tipo, 'Não' as TeseAssociada, PCT.TXT_TITULO_PRODUCAO, PCT.ANO_PRODUCAO, PCT.SEQ_ORDEM_AUTORIA
FROM ((EN_PRODUCAO_CIENTIF_TECNOL AS PCT INNER JOIN EN_PAIS AS PA ON PCT.SGL_PAIS = PA.SGL_PAIS) INNER JOIN EN_IDIOMA AS ID ON PCT.COD_IDIOMA = ID.COD_IDIOMA) INNER JOIN (EN_TIPO_PRODUCAO AS TP LEFT JOIN EN_TIPO_PRODUCAO AS TP2 ON TP.SUB_GRUPO_PRODUCAO = TP2.COD_TIPO_PRODUCAO) ON PCT.COD_TIPO_PRODUCAO = TP.COD_TIPO_PRODUCAO
WHERE (((PCT.NRO_ID_TARQ)=:NROID) AND ((PCT.ANO_PRODUCAO)=:Ano1))

-- @query dstProducoesExportadas
-- Rows of one CV table (macro NomeTabela) for a list of productions.
-- @params NROID:text, TipoFiltro:text
SELECT * FROM %NomeTabela WHERE (((NRO_ID_TARQ)=:NROID) AND (InList(SEQ_PRODUCAO, :TipoFiltro)))

-- @query dstListaProducaoCT
-- The master row of one production (NomeTabela = En_Producao_Cientif_Tecnol).
-- @params NROID:text, TipoFiltro:text
SELECT * FROM %NomeTabela WHERE (((NRO_ID_TARQ)=:NROID) AND (InList(SEQ_PRODUCAO, :TipoFiltro)))

-- @query dstProducaoExportadaEspecial
-- @params NROID:text, TipoFiltro:text
SELECT tb.*, PA.DSC_ABREV, 'M' as Flag , 0 as Id_Producao FROM (%NomeTabela as tb INNER JOIN EN_PAIS AS PA ON tb.SGL_PAIS = PA.SGL_PAIS) WHERE (((tb.NRO_ID_TARQ)=:NROID) AND (InList(tb.SEQ_PRODUCAO, :TipoFiltro)))

-- @query dstProducoesExportadasComFlag
-- @params NROID:text, TipoFiltro:text
SELECT *, 'M' as Flag FROM %NomeTabela WHERE (((NRO_ID_TARQ)=:NROID) AND (InList(SEQ_PRODUCAO, :TipoFiltro)))

-- @query dstEn_Tese_Orientada_RH
-- Theses and dissertations supervised in the programme's course and defended in the base year.
-- @params pCodCurso:text, NROID:text, Ano1:text
SELECT ORI.* FROM EN_PRODUCAO_CIENTIF_TECNOL AS PR INNER JOIN EN_TESE_ORIENTADA_RH AS ORI ON (PR.SEQ_PRODUCAO = ORI.SEQ_PRODUCAO) AND (PR.NRO_ID_TARQ = ORI.NRO_ID_TARQ)
WHERE (((ORI.COD_CURSO)=:pCodCurso) AND ((ORI.TPO_ORIENTACAO)='O') AND ((ORI.NRO_ID_TARQ)=:NROID) AND ((PR.COD_TIPO_PRODUCAO) In ('41','42')) AND ((PR.ANO_PRODUCAO)=:Ano1))

-- @query dstDefesas
-- @params pCodCurso:text, NROID:text, Ano1:text
SELECT ORI.COD_CURSO, ORI.NME_AUTOR, PR.COD_SUBTIPO_PRODUCAO, PR.COD_TIPO_PRODUCAO, iif(PR.COD_TIPO_PRODUCAO = '42', 'Doutorado', iif(PR.COD_SUBTIPO_PRODUCAO = '30', 'Mestrado profissionalizante', 'Mestrado acadêmico' ) ) as Nivel, PR.TXT_TITULO_PRODUCAO, PR.SEQ_PRODUCAO, ORI.NRO_ID_TARQ
FROM EN_PRODUCAO_CIENTIF_TECNOL AS PR INNER JOIN EN_TESE_ORIENTADA_RH AS ORI ON (PR.SEQ_PRODUCAO = ORI.SEQ_PRODUCAO) AND (PR.NRO_ID_TARQ = ORI.NRO_ID_TARQ)
WHERE (((ORI.COD_CURSO)=:pCodCurso) AND ((ORI.TPO_ORIENTACAO)='O') AND ((ORI.NRO_ID_TARQ)=:NROID) AND ((PR.COD_TIPO_PRODUCAO) In ('41','42')) AND ((PR.ANO_PRODUCAO)=:Ano1))

-- @query dstPalavrasChaves
-- The keywords of a list of productions, each once, in number order. The keyword numbers
-- come from the links' key alone and each keyword is found by its key: with the join, a CV
-- of few keywords had every link tested once per keyword.
-- @params NROID:text, TipoFiltro:text
SELECT PC.* FROM EN_PLV_CHAVE AS PC WHERE ((PC.NRO_ID_TARQ = :NROID) AND (PC.SEQ_PLV_CHAVE IN (SELECT PCP.SEQ_PLV_CHAVE FROM RE_PLV_CHAVE_PRODUCAO_RH AS PCP WHERE (PCP.NRO_ID_TARQ = :NROID) AND (InList(PCP.SEQ_PRODUCAO, :TipoFiltro))))) ORDER BY PC.SEQ_PLV_CHAVE

-- @query dstAutoresProducao
-- The co-authors (numbers above 0) of a list of productions, each once, in number order.
-- The authorships' numbers come from their key alone (no row of that table is read) and each
-- co-author is then found by its key: the join read an authorship row per co-author found.
-- (The unary + keeps the number test off the index, which would bring the rows back.)
-- @params NROID:text, TipoFiltro:text
SELECT PC.* FROM EN_COAUTOR AS PC WHERE ((PC.NRO_ID_TARQ = :NROID) AND (PC.SEQ_COAUTOR IN (SELECT PCP.SEQ_COAUTOR FROM RE_COAUTOR_PRODUCAO_RH AS PCP WHERE (PCP.NRO_ID_TARQ = :NROID) AND (+PCP.SEQ_COAUTOR > 0) AND (InList(PCP.SEQ_PRODUCAO, :TipoFiltro))))) ORDER BY PC.SEQ_COAUTOR

-- @query dstAutoresListaProducaoCT
-- @params NROID:text, SEQPRODUCAO:int
SELECT AP.NRO_ID_TARQ, AP.SEQ_COAUTOR, AP.SEQ_PRODUCAO, AP.SEQ_ORDEM_AUTORIA AS ORDEM, CO.NME_COAUTOR AS NOME, CO.NME_CITACAO_BIBLIOGRAFICA as CITACAO FROM EN_COAUTOR CO, RE_COAUTOR_PRODUCAO_RH AP WHERE (CO.NRO_ID_TARQ = AP.NRO_ID_TARQ) AND (CO.SEQ_COAUTOR = AP.SEQ_COAUTOR) AND (AP.NRO_ID_TARQ = :NROID) AND (AP.SEQ_PRODUCAO = :SEQPRODUCAO) order by AP.SEQ_ORDEM_AUTORIA

-- @query MontaReferencias.Citacoes
-- The citation of each of the CV's co-authors (numbers above 0), for the references.
-- @params NROID:text
SELECT SEQ_COAUTOR, NME_CITACAO_BIBLIOGRAFICA FROM EN_COAUTOR WHERE ((NRO_ID_TARQ = :NROID) AND (SEQ_COAUTOR > 0))

-- @query MontaReferencias.Autorias
-- The authorships of a list of productions, for the references, in no particular order (the
-- references sort each production's authors): the table is read straight through instead of
-- through an index that fetched every row from the table by its own search.
-- @params NROID:text, TipoFiltro:text
SELECT SEQ_PRODUCAO, SEQ_COAUTOR, SEQ_ORDEM_AUTORIA FROM RE_COAUTOR_PRODUCAO_RH NOT INDEXED WHERE ((NRO_ID_TARQ = :NROID) AND (InList(SEQ_PRODUCAO, :TipoFiltro)))

-- @query MontaReferencias.Detalhes
-- The detail rows of one CV table (macro NomeTabela) for a list of productions, for the
-- references, in no particular order (one row per production): the table is read straight
-- through instead of through its key, which fetched every row by its own search.
-- @params NROID:text, TipoFiltro:text
SELECT * FROM %NomeTabela NOT INDEXED WHERE (((NRO_ID_TARQ)=:NROID) AND (InList(SEQ_PRODUCAO, :TipoFiltro)))

-- @query dstDataSetIndicadores
-- Totals per kind for the summary page (ConsultaTotaisProducoesCompletaComAno is a view).
-- @params NROID:text, Ano1:text
SELECT * FROM ConsultaTotaisProducoesCompletaComAno AS CT WHERE (((CT.NRO_ID_TARQ)=:NROID) AND ((CT.ANO_PRODUCAO)=:Ano1) AND ((CT.Nivel1)<>'4' And (CT.Nivel1)<>'5'));
