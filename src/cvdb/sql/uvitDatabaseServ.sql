-- Statements of the reference-data service. The service built most of them line by line
-- with values quoted into the text; here every value is a parameter, and the lines it
-- added or left out by a condition are conditions on parameters (noted per statement).
-- Names are the service operations; a suffix tells the statements of one operation apart.
-- pId is always the researcher's NRO_ID_TARQ.

-- ---------------------------------------------------------------- co-authors and teams

-- @query ListaCoautores.Pesquisador
-- @params 0:text
SELECT NME_RH FROM EN_RECURSO_HUMANO
WHERE NRO_ID_TARQ=:0

-- @query ListaCoautores.Coautores
-- @params 0:text
SELECT SEQ_COAUTOR, NME_COAUTOR,
NME_CITACAO_BIBLIOGRAFICA FROM EN_COAUTOR
WHERE NRO_ID_TARQ=:0
ORDER BY NME_COAUTOR

-- @query ListaElementos.Equipe
-- @params 0:text, 1:int, 2:int, 3:int
SELECT A.SEQ_COAUTOR, B.NME_COAUTOR, A.STA_RESPONSAVEL,
B.NME_CITACAO_BIBLIOGRAFICA
FROM RE_PROJETO_EQUIPE A, EN_COAUTOR B
WHERE A.NRO_ID_TARQ = B.NRO_ID_TARQ
AND A.SEQ_COAUTOR = B.SEQ_COAUTOR
AND A.NRO_ID_TARQ=:0
AND A.SEQ_ATIVIDADE=:1
AND A.SEQ_FUNCAO_ATIV=:2
AND A.SEQ_PROJETO=:3
ORDER BY A.STA_RESPONSAVEL, B.NME_COAUTOR

-- @query ListaElementos.Pesquisador
-- @params 0:text
SELECT NME_RH FROM EN_RECURSO_HUMANO
WHERE NRO_ID_TARQ=:0

-- @query BuscaElemento
-- @params 0:text, 1:int
SELECT SEQ_COAUTOR, NME_COAUTOR FROM EN_COAUTOR
WHERE NRO_ID_TARQ=:0
AND SEQ_COAUTOR=:1

-- @query GravaElemento.EquipeAltera
-- @params 0:text, 1:int, 2:int, 3:int, 4:int, 5:int, 6:text
UPDATE RE_PROJETO_EQUIPE SET
SEQ_COAUTOR=:5,
STA_RESPONSAVEL=:6
WHERE NRO_ID_TARQ=:0
AND SEQ_ATIVIDADE=:1
AND SEQ_FUNCAO_ATIV=:2
AND SEQ_PROJETO=:3
AND SEQ_COAUTOR=:4

-- @query GravaElemento.EquipeInclui
-- @params 0:text, 1:int, 2:int, 3:int, 4:int, 5:text
INSERT INTO RE_PROJETO_EQUIPE(
NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV,
SEQ_PROJETO, SEQ_COAUTOR, STA_RESPONSAVEL)
Values(:0,:1,:2,:3,:4,:5)

-- @query GravaElemento.EquipeExclui
-- @params 0:text, 1:int, 2:int, 3:int, 4:int
DELETE FROM RE_PROJETO_EQUIPE
WHERE NRO_ID_TARQ=:0
AND SEQ_ATIVIDADE=:1
AND SEQ_FUNCAO_ATIV=:2
AND SEQ_PROJETO=:3
AND SEQ_COAUTOR=:4

-- @query GravaElemento.CoautorAltera
-- @params 0:text, 1:int, 2:text, 3:text
UPDATE EN_COAUTOR SET
NME_COAUTOR=:2,
NME_CITACAO_BIBLIOGRAFICA=:3
WHERE NRO_ID_TARQ=:0
AND SEQ_COAUTOR=:1

-- @query GravaElemento.CoautorInclui
-- @params 0:text, 1:int, 2:text, 3:text
INSERT INTO EN_COAUTOR(
NRO_ID_TARQ, SEQ_COAUTOR, NME_COAUTOR,
NME_CITACAO_BIBLIOGRAFICA) Values(:0,:1,:2,:3)

-- @query GravaElemento.CoautorExclui
-- @params 0:text, 1:int
DELETE FROM EN_COAUTOR
WHERE NRO_ID_TARQ=:0 AND SEQ_COAUTOR=:1

-- ---------------------------------------------------------------- countries, states, levels

-- @query ListaPaises
select SGL_PAIS, DSC_ABREV from EN_PAIS order by DSC_ABREV

-- @query ListaNiveisCurso
select COD_NIVEL_CURSO as CODIGO, DSC_NIVEL_CURSO as DESCRICAO from EN_NIVEL_CURSO order by DSC_NIVEL_CURSO

-- @query ListaNiveis
select COD_NIVEL_CURSO as CODIGO, DSC_NIVEL_CURSO as DESCRICAO from EN_NIVEL_CURSO order by DSC_NIVEL_CURSO

-- @query ListaUFs.Colunas
-- Tells whether the state table has the column SGL_PAIS.
select * from EN_UF where 1=2

-- @query ListaUFs.PorPais
-- @params pSglPais:text
select * from EN_UF where SGL_PAIS=:pSglPais
order by SGL_UF

-- @query ListaUFs.Todas
-- For a state table without SGL_PAIS (Brazil only).
select * from EN_UF
order by SGL_UF

-- @query NomePais
-- @params pSglPais:text
select DSC_ABREV from EN_PAIS where SGL_PAIS =:pSglPais

-- @query NomeUF
-- @params pSglUF:text
select DSC_UF from EN_UF where SGL_UF =:pSglUF

-- ---------------------------------------------------------------- institutions

-- @query TabelaInstituicaoOutra
-- The own-institution table object (the caller positions on its primary key).
-- @base EN_INSTITUICAO_OUTRA key NRO_ID_TARQ,COD_INST_OUTRA
SELECT * FROM EN_INSTITUICAO_OUTRA ORDER BY NRO_ID_TARQ, COD_INST_OUTRA

-- @query ListaInstituicoes
-- Top-level institutions of a country, catalogue and own. pSglUF: the state, or null for
-- every state (the state line applied only to Brazil with a state chosen). pSomenteEnsino:
-- 1 keeps teaching institutions (sector 6080 or 1xxx) of the catalogue; it is 1 when
-- teaching-only or list kind 3 was asked and the level is not "CT".
-- @params pSglPais:text, pSglUF:text, pSomenteEnsino:int, pId:text
select I.NME_INST, I.SGL_INST, I.COD_INST_VITRUM as COD_INST, I.COD_INST_MACRO, '9999999999999999' as NRO_ID_TARQ,I.SGL_PAIS, iif(I.SGL_UF_END_INST is null,'ZZ', I.SGL_UF_END_INST) as SGL_UF, I.STA_AGENCIA_FOMENTO, I.COD_INST as COD_INST_TARQ
from EN_INSTITUICAO I
where COD_INST = COD_INST_MACRO
and SGL_PAIS = :pSglPais
and (:pSglUF is null or iif(SGL_UF_END_INST is null,'ZZ', SGL_UF_END_INST) = :pSglUF)
and (:pSomenteEnsino = 0 or (cod_setor_econ = '6080' or Mid(cod_setor_econ,1,1) = '1'))
union
select NME_INST, SGL_INST, COD_INST_OUTRA, COD_INST, NRO_ID_TARQ,SGL_PAIS, iif(SGL_UF_END_INST is null,'ZZ', SGL_UF_END_INST) as SGL_UF, STA_AGENCIA_FOMENTO, COD_INST_OUTRA
from EN_INSTITUICAO_OUTRA
where Val(MID(COD_INST_OUTRA,5,5)) = 0
and NRO_ID_TARQ=:pId
and SGL_PAIS = :pSglPais
and (:pSglUF is null or iif(SGL_UF_END_INST is null,'ZZ', SGL_UF_END_INST) = :pSglUF)

-- @query ListaOrgaos
-- Organs of institution pCodigo (twelve characters); pCodigoInterno is its internal
-- code. The catalogue half selects nothing for an own institution (origin "99").
-- @params pCodigo:text, pCodigoInterno:text, pId:text
select I.NME_INST, I.SGL_INST, I.COD_INST_VITRUM as COD_INST, I.COD_INST_MACRO, '9999999999999999' as NRO_ID_TARQ,SGL_PAIS, iif(SGL_UF_END_INST is null, 'ZZ', SGL_UF_END_INST) as SGL_UF,I.COD_INST as COD_INST_TARQ
from EN_INSTITUICAO I
where Mid(:pCodigo,10,2) <> '99'
and MID(COD_INST_VITRUM,1,4)=Mid(:pCodigo,1,4)
and VAL(MID(COD_INST_VITRUM,7,3)) = 0
and VAL(MID(COD_INST_VITRUM,5,2)) <> 0
union
select NME_INST, SGL_INST, COD_INST_OUTRA, COD_INST, NRO_ID_TARQ,SGL_PAIS, iif(SGL_UF_END_INST is null,'ZZ', SGL_UF_END_INST) as SGL_UF,COD_INST_OUTRA
from EN_INSTITUICAO_OUTRA
where COD_INST=:pCodigoInterno
and NRO_ID_TARQ=:pId
and VAL(MID(COD_INST_OUTRA,5,2)) <> 0

-- @query ListaUnidades
-- Units of organ pCodigo; pCodigoInterno is its internal code.
-- @params pCodigo:text, pId:text, pCodigoInterno:text
select I.NME_INST, I.SGL_INST, I.COD_INST_VITRUM as COD_INST, I.COD_INST_MACRO, '9999999999999999' as NRO_ID_TARQ,SGL_PAIS, iif(SGL_UF_END_INST is null, 'ZZ', SGL_UF_END_INST) as SGL_UF,I.COD_INST as COD_INST_TARQ
from EN_INSTITUICAO I
where Mid(:pCodigo,10,2) <> '99'
and MID(COD_INST_VITRUM,1,6)=Mid(:pCodigo,1,6)
and VAL(MID(COD_INST_VITRUM,7,3)) <> 0
union
select NME_INST, SGL_INST, COD_INST_OUTRA, COD_INST, NRO_ID_TARQ,SGL_PAIS, iif(SGL_UF_END_INST is null,'ZZ', SGL_UF_END_INST) as SGL_UF,COD_INST_OUTRA
from EN_INSTITUICAO_OUTRA
where NRO_ID_TARQ=:pId
and COD_INST=:pCodigoInterno
and VAL(MID(COD_INST_OUTRA,7,3)) <> 0

-- @query LocalizaInstituicao.Referencia
-- @params 0:text
select NME_INST, SGL_INST, COD_INST_VITRUM, COD_INST_MACRO,
  SGL_PAIS, iif(SGL_UF_END_INST is null,'ZZ', SGL_UF_END_INST) as SGL_UF,
  STA_AGENCIA_FOMENTO, COD_INST
from EN_INSTITUICAO
where COD_INST_VITRUM=:0

-- @query LocalizaInstituicao.Propria
-- @params 0:text, 1:text
select NME_INST, SGL_INST, COD_INST_OUTRA, COD_INST, NRO_ID_TARQ,SGL_PAIS, iif(SGL_UF_END_INST is null,'ZZ', SGL_UF_END_INST) as SGL_UF, STA_AGENCIA_FOMENTO, COD_INST_OUTRA AS "COD_INST_OUTRA_1"
from EN_INSTITUICAO_OUTRA
where NRO_ID_TARQ=:0 and COD_INST_OUTRA=:1

-- @query LocalizaInstituicaoPorSigla.Referencia
-- @params 0:text, 1:text
select COD_INST_VITRUM from EN_INSTITUICAO
where SGL_INST=:0 and SGL_PAIS =:1

-- @query LocalizaInstituicaoPorSigla.Propria
-- @params 0:text, 1:text, 2:text
select COD_INST_OUTRA from EN_INSTITUICAO_OUTRA
where NRO_ID_TARQ=:0 and SGL_INST=:1 and SGL_PAIS=:2

-- @query DadosInstituicao
-- @params pCodigo:text, pId:text
select SGL_INST, NME_INST, SGL_PAIS, SGL_UF_END_INST, STA_AGENCIA_FOMENTO from en_instituicao
where COD_INST_VITRUM =:pCodigo
UNION
select SGL_INST, NME_INST, SGL_PAIS, SGL_UF_END_INST, STA_AGENCIA_FOMENTO from en_instituicao_outra
where COD_INST_OUTRA=:pCodigo
and NRO_ID_TARQ=:pId

-- @query InstituicaoEnsino.Referencia
-- @params pCodigo:text
select COD_SETOR_ECON from EN_INSTITUICAO
where COD_INST = :pCodigo

-- @query InstituicaoEnsino.Propria
-- @params pCodigo:text, pId:text
select STA_INSTITUICAO_ENSINO from EN_INSTITUICAO_OUTRA
where COD_INST_OUTRA = :pCodigo
and NRO_ID_TARQ=:pId

-- @query DecompoeCodigo.Pai
-- The parent of an own entry.
-- @params pCodigo:text, pId:text
select COD_INST from en_instituicao_outra
where COD_INST_OUTRA =:pCodigo
and NRO_ID_TARQ=:pId

-- @query CodigoExterno
-- @params pCodigo:text
select COD_INST_VITRUM from EN_INSTITUICAO
where COD_INST=:pCodigo

-- @query CodigoInterno
-- @params pCodigo:text
select COD_INST from EN_INSTITUICAO
where COD_INST_VITRUM=:pCodigo

-- @query IncluiInstituicao
-- Also IncluiOrgao and IncluiUnidade. :2 "ZZ" (no state) is stored as null and an empty
-- agency flag :7 as "N"; :8 is the teaching flag the caller decided.
-- @params 0:text, 1:text, 2:text, 3:text, 4:text, 5:text, 6:text, 7:text, 8:text
insert into EN_INSTITUICAO_OUTRA(NRO_ID_TARQ,COD_INST_OUTRA,
SGL_UF_END_INST,SGL_PAIS,NME_INST,SGL_INST, COD_INST, 
STA_AGENCIA_FOMENTO, STA_INSTITUICAO_ENSINO)
values(:0, :1, iif(:2 = 'ZZ', NULL, :2), :3, :4, :5, :6, iif(Nz(:7, '') = '', 'N', :7), :8)

-- @query AlteraInstituicao
-- @params 0:text, 1:text, 2:text, 3:text, 4:text, 5:text
update EN_INSTITUICAO_OUTRA set
SGL_INST = :2
,NME_INST = :3
,SGL_UF_END_INST = :4
,STA_INSTITUICAO_ENSINO = :5
where NRO_ID_TARQ=:0
and COD_INST_OUTRA=:1

-- @query AlteraOrgao
-- Also AlteraUnidade.
-- @params 0:text, 1:text, 2:text, 3:text
update EN_INSTITUICAO_OUTRA set
 NME_INST = :2
,SGL_UF_END_INST = :3
where NRO_ID_TARQ=:0
and COD_INST_OUTRA=:1

-- @query AlteraOrgao.Filhos
-- The children of the entry take its state.
-- @params 0:text, 1:text, 2:text
update EN_INSTITUICAO_OUTRA set
 SGL_UF_END_INST = :2
where NRO_ID_TARQ=:0
and COD_INST=:1

-- @query ExcluiInstituicao
-- The institution with every own entry whose code begins with its four digits.
-- @params 0:text, 1:text
delete from EN_INSTITUICAO_OUTRA
where NRO_ID_TARQ=:0
and MID(COD_INST_OUTRA,1,4)=:1

-- @query ExcluiOrgao
-- @params 0:text, 1:text
delete from EN_INSTITUICAO_OUTRA
where NRO_ID_TARQ=:0
and MID(COD_INST_OUTRA,1,6)=:1

-- @query ExcluiUnidade
-- @params 0:text, 1:text
delete from EN_INSTITUICAO_OUTRA
where NRO_ID_TARQ=:0
and COD_INST_OUTRA=:1

-- @query ProximoCodigoInstituicao
-- @params pId:text
select Max(Val(Mid(COD_INST_OUTRA,1,4)))+1 as CODIGO from EN_INSTITUICAO_OUTRA where NRO_ID_TARQ = :pId and VAL(Mid(COD_INST_OUTRA,5,2)) = 0

-- @query ProximoCodigoOrgao
-- pCodigo: the institution's code (its first four digits are compared as a number).
-- @params pId:text, pCodigo:text
select Max(Val(Mid(COD_INST_OUTRA,5,2)))+1 as CODIGO from EN_INSTITUICAO_OUTRA where NRO_ID_TARQ = :pId and VAL(Mid(COD_INST_OUTRA,1,4)) = Val(Mid(:pCodigo,1,4)) and VAL(Mid(COD_INST_OUTRA,7,3)) = 0

-- @query ProximoCodigoUnidade
-- pCodigo: the organ's code (its first six digits are compared as a number).
-- @params pId:text, pCodigo:text
select Max(Val(Mid(COD_INST_OUTRA,7,3)))+1 as CODIGO from EN_INSTITUICAO_OUTRA where NRO_ID_TARQ = :pId and VAL(Mid(COD_INST_OUTRA,1,6)) = Val(Mid(:pCodigo,1,6))

-- @query UsoInstituicao
-- Distinct own codes in use that match pPadrao (a Jet LIKE pattern: the first four or six
-- digits + "*", or the whole code).
-- @params pId:text, pPadrao:text
select COD_INST_OUTRA from EN_ATIVIDADE_PROFISSIONAL
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA like :pPadrao
 union
select COD_INST_OUTRA from EN_CURSO_OUTRO
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA like :pPadrao
 union
select COD_INST_OUTRA from EN_FORMACAO
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA like :pPadrao
 union
select COD_INST_OUTRA_FINANC from EN_FORMACAO
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA_FINANC like :pPadrao
 union
select COD_INST_OUTRA from EN_PROFESSOR_VISITANTE
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA like :pPadrao
 union
select COD_INST_OUTRA from EN_ENDERECO_RH
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA like :pPadrao
 union
select COD_INST_OUTRA from EN_FINANCIADOR_PROJETO
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA like :pPadrao
 union
select COD_INST_OUTRA_FOMENTO from EN_TESE_ORIENTADA_RH
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA_FOMENTO like :pPadrao
 union
select COD_INST_OUTRA_TESE from EN_TESE_ORIENTADA_RH
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA_TESE like :pPadrao
 union
select COD_INST_OUTRA_UNIDADE from RE_FUNCAO_ATIVIDADE
  where NRO_ID_TARQ=:pId and COD_INST_OUTRA_UNIDADE like :pPadrao

-- ---------------------------------------------------------------- courses

-- @query TabelaCursoOutro
-- @base EN_CURSO_OUTRO key NRO_ID_TARQ,COD_CURSO_OUTRO
SELECT * FROM EN_CURSO_OUTRO ORDER BY NRO_ID_TARQ, COD_CURSO_OUTRO

-- @query ListaCursos.Macro
-- The top-level institution of the internal code pCodInst.
-- @params pCodInst:text
select COD_INST_MACRO from EN_INSTITUICAO
WHERE COD_INST=:pCodInst

-- @query ListaCursos
-- Courses of institution pCodInst (internal code; pCodMacro its top-level institution) at
-- level pNivel: "MD" takes MD, GD, GM and MP; "GM" takes MD, GM and MP; "GD" takes MD and
-- GD; any other level only itself. pSglPais and pSglUF are the institution's country and
-- state (null when unknown), copied into every row.
-- @params pSglPais:text, pSglUF:text, pCodMacro:text, pNivel:text, pId:text, pCodInst:text
SELECT C.COD_CURSO, C.DSC_CURSO, C.COD_INST, 
  C.COD_NIVEL_CURSO, C.COD_AREA_CONHEC, :pSglPais as SGL_PAIS,:pSglUF as SGL_UF
FROM EN_CURSO C, EN_INSTITUICAO I
WHERE C.COD_INST=I.COD_INST
AND I.COD_INST_MACRO=:pCodMacro
and IIf(:pNivel = 'MD', COD_NIVEL_CURSO in ('MD', 'GD', 'GM', 'MP'), IIf(:pNivel = 'GM', COD_NIVEL_CURSO in ('MD', 'GM', 'MP'), IIf(:pNivel = 'GD', COD_NIVEL_CURSO in ('MD', 'GD'), COD_NIVEL_CURSO = :pNivel)))
Union
SELECT C.COD_CURSO_OUTRO, C.DSC_CURSO_OUTRO, C.COD_INST, 
  C.COD_NIVEL_CURSO, iif(C.COD_AREA_CONHEC is null, C.COD_AREA_CONHEC_OUTRA, C.COD_AREA_CONHEC), :pSglPais as SGL_PAIS,:pSglUF as SGL_UF
FROM EN_CURSO_OUTRO C
WHERE C.NRO_ID_TARQ = :pId
and iif(COD_INST is null, COD_INST_OUTRA, COD_INST)=:pCodInst
and IIf(:pNivel = 'MD', COD_NIVEL_CURSO in ('MD', 'GD', 'GM', 'MP'), IIf(:pNivel = 'GM', COD_NIVEL_CURSO in ('MD', 'GM', 'MP'), IIf(:pNivel = 'GD', COD_NIVEL_CURSO in ('MD', 'GD'), COD_NIVEL_CURSO = :pNivel)))

-- @query ListaCursosPorArea
-- Courses of institution pCodInst in area pArea at level pNivel ("MD" takes MD, GD and GM;
-- "GM" MD and GM; "GD" MD and GD; any other level only itself).
-- @params pArea:text, pCodInst:text, pNivel:text, pId:text
select
  C.COD_CURSO,
  C.DSC_CURSO,
  I.SGL_PAIS,
  I.SGL_UF_END_INST as SGL_UF
from EN_CURSO C, EN_INSTITUICAO I
where C.COD_INST = I.COD_INST and
C.COD_AREA_CONHEC=:pArea and
C.COD_INST=:pCodInst and
IIf(:pNivel = 'MD', C.COD_NIVEL_CURSO in ('MD', 'GD', 'GM'), IIf(:pNivel = 'GM', C.COD_NIVEL_CURSO in ('MD', 'GM'), IIf(:pNivel = 'GD', C.COD_NIVEL_CURSO in ('MD', 'GD'), C.COD_NIVEL_CURSO = :pNivel)))
union
select
  C.COD_CURSO_OUTRO,
  C.DSC_CURSO_OUTRO,
  iif(I.SGL_PAIS is null, O.SGL_PAIS, I.SGL_PAIS),
  iif(I.SGL_UF_END_INST is null, O.SGL_UF_END_INST, I.SGL_UF_END_INST)
from
(  EN_CURSO_OUTRO C
left outer join
  EN_INSTITUICAO I
  on (C.COD_INST = I.COD_INST))
left outer join
  EN_INSTITUICAO_OUTRA O
  on (C.NRO_ID_TARQ = O.NRO_ID_TARQ and C.COD_INST_OUTRA = O.COD_INST_OUTRA)
where C.NRO_ID_TARQ = :pId and
iif(C.COD_AREA_CONHEC is null, C.COD_AREA_CONHEC_OUTRA, C.COD_AREA_CONHEC)=:pArea and
iif(C.COD_INST is null, C.COD_INST_OUTRA, C.COD_INST)=:pCodInst and
IIf(:pNivel = 'MD', C.COD_NIVEL_CURSO in ('MD', 'GD', 'GM'), IIf(:pNivel = 'GM', C.COD_NIVEL_CURSO in ('MD', 'GM'), IIf(:pNivel = 'GD', C.COD_NIVEL_CURSO in ('MD', 'GD'), C.COD_NIVEL_CURSO = :pNivel)))

-- @query DadosCurso
-- @params pCodigo:text, pId:text
select DSC_CURSO, COD_INST, COD_NIVEL_CURSO, COD_AREA_CONHEC from en_curso
where COD_CURSO =:pCodigo
Union
select DSC_CURSO_OUTRO, 
iif(COD_INST_OUTRA is null, COD_INST, COD_INST_OUTRA),
COD_NIVEL_CURSO,
iif(COD_AREA_CONHEC_OUTRA is null, COD_AREA_CONHEC, COD_AREA_CONHEC_OUTRA)
from en_curso_outro
where COD_CURSO_OUTRO =:pCodigo
and NRO_ID_TARQ=:pId

-- @query IncluiCurso
-- An institution code with origin "99" goes to COD_INST_OUTRA, any other to COD_INST; an
-- area code beginning with "9999" goes to COD_AREA_CONHEC_OUTRA, any other to COD_AREA_CONHEC.
-- @params 0:text, 1:text, 2:text, 3:text, 4:text, 5:text
insert into EN_CURSO_OUTRO(
 NRO_ID_TARQ
,COD_CURSO_OUTRO
,COD_INST_OUTRA
,COD_INST
,COD_AREA_CONHEC_OUTRA
,COD_AREA_CONHEC
,DSC_CURSO_OUTRO
,COD_NIVEL_CURSO)
values(:0, :1, iif(Mid(:2,10,2) = '99', :2, NULL), iif(Mid(:2,10,2) = '99', NULL, :2), iif([Left](:3,4) = '9999', :3, NULL), iif([Left](:3,4) = '9999', NULL, :3), :4, :5)

-- @query AlteraCurso
-- An area code whose first character is "9" is an own area.
-- @params 0:text, 1:text, 2:text, 3:text
update EN_CURSO_OUTRO set
COD_AREA_CONHEC=iif([Left](:2,1) = '9', NULL, :2)
,COD_AREA_CONHEC_OUTRA=iif([Left](:2,1) = '9', :2, NULL)
,DSC_CURSO_OUTRO=:3
WHERE NRO_ID_TARQ=:0
and COD_CURSO_OUTRO=:1

-- @query ExcluiCurso
-- @params 0:text, 1:text
delete from EN_CURSO_OUTRO
where NRO_ID_TARQ=:0
and COD_CURSO_OUTRO=:1

-- @query ProximoCodigoCurso
-- @params pId:text
select Max(Val(COD_CURSO_OUTRO))+1 as CODIGO from EN_CURSO_OUTRO where NRO_ID_TARQ = :pId

-- @query UsoCurso
-- @params pId:text, pCodigo:text
select COD_CURSO_OUTRO from EN_TESE_ORIENTADA_RH
  WHERE NRO_ID_TARQ=:pId
 AND COD_CURSO_OUTRO=:pCodigo
 UNION
select COD_CURSO_OUTRO from EN_FORMACAO
  WHERE NRO_ID_TARQ=:pId
 AND COD_CURSO_OUTRO=:pCodigo
 UNION
select COD_CURSO_OUTRO from RE_FUNCAO_ATIVIDADE
  WHERE NRO_ID_TARQ=:pId
 AND COD_CURSO_OUTRO=:pCodigo

-- ---------------------------------------------------------------- areas of knowledge

-- @query AreaPrincipal.Referencia
-- @params pCodigo:text
select NME_AREA_CONHEC, COD_GRANDE_AREA, COD_AREA from EN_AREA_CONHEC Where COD_AREA_CONHEC = :pCodigo

-- @query AreaPrincipal.Propria
-- @params pCodigo:text, pId:text
select NME_AREA_CONHEC, COD_GRANDE_AREA, COD_AREA from EN_AREA_CONHEC_OUTRA Where COD_AREA_CONHEC_OUTRA = :pCodigo and NRO_ID_TARQ = :pId

-- @query ArvoreAreas.Referencia
select * from EN_AREA_CONHEC where COD_GRANDE_AREA <> '90000005'

-- @query ArvoreAreas.Propria
-- @params pId:text
select * from EN_AREA_CONHEC_OUTRA
where (NRO_ID_TARQ=:pId
) and (COD_GRANDE_AREA <> '90000005')

-- @query TabelaAreaOutra
-- @base EN_AREA_CONHEC_OUTRA key NRO_ID_TARQ,COD_AREA_CONHEC_OUTRA
SELECT * FROM EN_AREA_CONHEC_OUTRA ORDER BY NRO_ID_TARQ, COD_AREA_CONHEC_OUTRA

-- @query AreaOutra.Localiza
-- The own area of a key (what the table object's seek on its primary key finds).
-- @params pId:text, pCodigo:text
SELECT * FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ = :pId AND COD_AREA_CONHEC_OUTRA = :pCodigo

-- @query IncluiArea
-- Appends only when the key is absent.
-- @params pId:text, pCodigo:text, pNome:text, pEspecialidade:text, pSubArea:text, pArea:text, pGrandeArea:text
INSERT INTO EN_AREA_CONHEC_OUTRA (NRO_ID_TARQ, COD_AREA_CONHEC_OUTRA, NME_AREA_CONHEC, COD_ESPECIALIDADE, COD_SUBAREA, COD_AREA, COD_GRANDE_AREA)
SELECT :pId, :pCodigo, :pNome, :pEspecialidade, :pSubArea, :pArea, :pGrandeArea
WHERE NOT EXISTS (SELECT 1 FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ = :pId AND COD_AREA_CONHEC_OUTRA = :pCodigo)

-- @query AlteraArea
-- @params pNome:text, pId:text, pCodigo:text
UPDATE EN_AREA_CONHEC_OUTRA SET NME_AREA_CONHEC = :pNome WHERE NRO_ID_TARQ = :pId AND COD_AREA_CONHEC_OUTRA = :pCodigo

-- @query ExcluiArea
-- @params pId:text, pCodigo:text
DELETE FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ = :pId AND COD_AREA_CONHEC_OUTRA = :pCodigo

-- @query VerificaExclusaoArea.Subareas
-- @params pId:text, pCodigo:text
select Count(*) as ccCount from EN_AREA_CONHEC_OUTRA
where NRO_ID_TARQ=:pId
and COD_SUBAREA=:pCodigo

-- @query VerificaExclusaoArea.Uso
-- Run for RE_AREA_LINHA, RE_AREA_FORMACAO, RE_AREA_PRODUCAO_RH, RE_ATUACAO_RH,
-- EN_TREINAMENTO and EN_CURSO_OUTRO in this order (macro NomeTabela).
-- @params pId:text, pCodigo:text
select Count(*) as ccCount from %NomeTabela
where NRO_ID_TARQ=:pId
and COD_AREA_CONHEC_OUTRA=:pCodigo
