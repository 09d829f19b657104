-- Sample CV database: reference data and the curriculum of a fictional professor.
--
-- Session of the sample (what the programme dialog and the session start produce):
--   CV identifier (NRO_ID_TARQ)   '7730512946813827'  Marília Conceição D'Ávila Prates
--   base year                     '2003' (a smaller year 2002 is present too)
--   activity (SEQ_ATIVIDADE)      2      her activity at the UFVAN
--   institution (COD_INST)        '000000008841'  internal code of the UFVAN
--                                 ('207100000002' is its twelve-character code)
--   course (COD_CURSO)            '31004016'      Ciência da Computação (MD)
--   agency course code            '31004016002P7'
--   function (SEQ_FUNCAO_ATIV)    4      the graduate-programme activity ("A")
--   history (SEQ_HISTORICO)       3      the history row that runs in 2003
-- A second, small CV ('1184420937716603') shares the institution so that every query
-- restricted to one researcher has rows to leave out.
-- All people, institutions and titles are invented.

PRAGMA foreign_keys = OFF;
BEGIN TRANSACTION;

-- ================================================================ reference data

INSERT INTO EN_PAIS (SGL_PAIS, DSC_ABREV, SEQ_IMPORTANCIA) VALUES
  ('BRA', 'Brasil', 1),
  ('ARG', 'Argentina', 2),
  ('USA', 'Estados Unidos', 3),
  ('FRA', 'França', 4),
  ('PRT', 'Portugal', 5),
  ('DEU', 'Alemanha', 6),
  ('ESP', 'Espanha', 7),
  ('ITA', 'Itália', 8),
  ('URY', 'Uruguai', 9),
  ('CAN', 'Canadá', 10),
  ('GBR', 'Grã-Bretanha', 11),
  ('JPN', 'Japão', 12),
  ('MOZ', 'Moçambique', 13),
  ('CIV', 'Costa do Marfim', 99);

INSERT INTO EN_UF (SGL_PAIS, SGL_UF, DSC_UF) VALUES
  ('BRA', 'AC', 'Acre'), ('BRA', 'AL', 'Alagoas'), ('BRA', 'AM', 'Amazonas'),
  ('BRA', 'AP', 'Amapá'), ('BRA', 'BA', 'Bahia'), ('BRA', 'CE', 'Ceará'),
  ('BRA', 'DF', 'Distrito Federal'), ('BRA', 'ES', 'Espírito Santo'), ('BRA', 'GO', 'Goiás'),
  ('BRA', 'MA', 'Maranhão'), ('BRA', 'MG', 'Minas Gerais'), ('BRA', 'MS', 'Mato Grosso do Sul'),
  ('BRA', 'MT', 'Mato Grosso'), ('BRA', 'PA', 'Pará'), ('BRA', 'PB', 'Paraíba'),
  ('BRA', 'PE', 'Pernambuco'), ('BRA', 'PI', 'Piauí'), ('BRA', 'PR', 'Paraná'),
  ('BRA', 'RJ', 'Rio de Janeiro'), ('BRA', 'RN', 'Rio Grande do Norte'), ('BRA', 'RO', 'Rondônia'),
  ('BRA', 'RR', 'Roraima'), ('BRA', 'RS', 'Rio Grande do Sul'), ('BRA', 'SC', 'Santa Catarina'),
  ('BRA', 'SE', 'Sergipe'), ('BRA', 'SP', 'São Paulo'), ('BRA', 'TO', 'Tocantins');

INSERT INTO EN_NIVEL_CURSO (COD_NIVEL_CURSO, DSC_NIVEL_CURSO) VALUES
  ('GG', 'Graduação'),
  ('MD', 'Mestrado e Doutorado'),
  ('GM', 'Mestrado'),
  ('GD', 'Doutorado'),
  ('MP', 'Mestrado Profissionalizante'),
  ('DM', 'Doutorado Direto'),
  ('ES', 'Especialização'),
  ('CT', 'Curso Técnico'),
  ('CD', 'Curso de Curta Duração'),
  ('EX', 'Extensão'),
  ('OT', 'Outros');

-- Training levels; "9" and "X" are the two levels the session start makes sure of.
INSERT INTO EN_NIVEL_FORM (COD_NIVEL_FORM, DSC_NIVEL_FORM, SEQ_ORDEM_NIVEL_FORM) VALUES
  ('1', 'Graduação', 4),
  ('2', 'Especialização', 6),
  ('3', 'Mestrado', 7),
  ('4', 'Doutorado', 8),
  ('7', 'Residência médica', 9),
  ('5', 'Pós-Doutorado', 10),
  ('8', 'Curso de curta duração', 11),
  ('6', 'Livre-docência', 12),
  ('X', 'Aperfeiçoamento', 14),
  ('9', 'Mestrado profissionalizante', 15);

INSERT INTO EN_SETOR_ECONOMICO_INST (COD_SETOR_ECON, DSC_SETOR_ECON) VALUES
  ('1000', 'Educação'),
  ('1010', 'Educação superior pública federal'),
  ('1020', 'Educação superior pública estadual'),
  ('2000', 'Indústria e serviços'),
  ('2050', 'Serviços de informática'),
  ('4000', 'Pesquisa e desenvolvimento'),
  ('4010', 'Instituto público de pesquisa'),
  ('5000', 'Administração pública'),
  ('5010', 'Administração pública federal'),
  ('5030', 'Fomento à pesquisa'),
  ('6000', 'Outros setores'),
  ('6080', 'Ensino não classificado em outro setor');

-- Catalogue institutions. Internal codes (COD_INST) are serial numbers; COD_INST_VITRUM
-- carries institution, organ, unit, origin "00" and the check digit.
INSERT INTO EN_INSTITUICAO (COD_INST, COD_INST_VITRUM, COD_INST_MACRO, NME_INST, SGL_INST,
                            SGL_PAIS, SGL_UF_END_INST, STA_AGENCIA_FOMENTO, COD_SETOR_ECON) VALUES
  ('000000008841', '207100000002', '000000008841', 'Universidade Federal do Vale das Anhumas', 'UFVAN', 'BRA', 'TO', 'N', '1010'),
  ('000000008842', '207103000003', '000000008841', 'Centro de Ciências Exatas e Tecnologia', 'CCET', 'BRA', 'TO', 'N', '1010'),
  ('000000008843', '207103002006', '000000008841', 'Departamento de Computação', 'DCOMP', 'BRA', 'TO', 'N', '1010'),
  ('000000008844', '207101000006', '000000008841', 'Pró-Reitoria de Pesquisa e Pós-Graduação', 'PRPPG', 'BRA', 'TO', 'N', '1010'),
  ('000000005127', '314000000000', '000000005127', 'Universidade Estadual do Rio Piracema', 'UERP', 'BRA', 'PR', 'N', '1020'),
  ('000000000318', '045600000001', '000000000318', 'Fundação de Amparo à Pesquisa do Planalto Central', 'FAPPC', 'BRA', 'DF', 'S', '5030'),
  ('000000000102', '001100000000', '000000000102', 'Conselho Nacional de Fomento Científico', 'CNFC', 'BRA', 'DF', 'S', '5010'),
  ('000000000101', '001200000002', '000000000101', 'Norva - Agência Federal de Avaliação da Pós-Graduação', 'NORVA', 'BRA', 'DF', 'S', '5010'),
  ('000000017305', '730100000009', '000000017305', 'Universidad Nacional de Tierra Alta', 'UNTA', 'ARG', NULL, 'N', '1010'),
  ('000000021942', '842000000007', '000000021942', 'University of Eastbrook', 'UEB', 'USA', NULL, 'N', '1010'),
  ('000000003356', '099000000000', '000000003356', 'Instituto Nacional de Pesquisas Aplicadas', 'INPAP', 'BRA', 'SP', 'N', '4010'),
  ('000000012688', '123000000006', '000000012688', 'Companhia de Processamento de Dados do Cerrado', 'CPDC', 'BRA', 'GO', 'N', '2050'),
  ('000000030415', '441700000006', '000000030415', 'Escola Técnica Livre de Lagoa Serena', 'ETLLS', 'BRA', 'TO', 'N', '6080');

-- Areas of knowledge. "90000005" is the great area that area trees leave out.
INSERT INTO EN_AREA_CONHEC (COD_AREA_CONHEC, COD_GRANDE_AREA, COD_AREA, COD_SUBAREA, COD_ESPECIALIDADE, NME_AREA_CONHEC) VALUES
  ('11000008', '11000008', NULL,       NULL,       NULL,       'Ciências Exatas e da Terra'),
  ('11030001', '11000008', '11030001', NULL,       NULL,       'Ciência da Computação'),
  ('11030303', '11000008', '11030001', '11030303', NULL,       'Metodologia e Técnicas da Computação'),
  ('11030311', '11000008', '11030001', '11030303', '11030311', 'Banco de Dados'),
  ('11030320', '11000008', '11030001', '11030303', '11030320', 'Sistemas de Informação'),
  ('11030400', '11000008', '11030001', '11030400', NULL,       'Sistemas de Computação'),
  ('11050006', '11000008', '11050006', NULL,       NULL,       'Física'),
  ('13000006', '13000006', NULL,       NULL,       NULL,       'Engenharias'),
  ('13040004', '13000006', '13040004', NULL,       NULL,       'Engenharia Elétrica'),
  ('16000005', '16000005', NULL,       NULL,       NULL,       'Ciências Humanas'),
  ('16070004', '16000005', '16070004', NULL,       NULL,       'Educação'),
  ('17000004', '17000004', NULL,       NULL,       NULL,       'Linguística, Letras e Artes'),
  ('17060007', '17000004', '17060007', NULL,       NULL,       'Artes'),
  ('17060309', '17000004', '17060007', '17060309', NULL,       'Música'),
  ('90000005', '90000005', NULL,       NULL,       NULL,       'Outros'),
  ('90100008', '90000005', '90100008', NULL,       NULL,       'Divulgação Científica');

INSERT INTO EN_CURSO (COD_CURSO, DSC_CURSO, COD_INST, COD_NIVEL_CURSO, COD_AREA_CONHEC, COD_CURSO_NORVA) VALUES
  ('31004016', 'Ciência da Computação', '000000008843', 'MD', '11030001', '31004016002P7'),
  ('31004059', 'Computação Aplicada', '000000008843', 'MP', '11030001', '31004016003P3'),
  ('31004024', 'Educação', '000000008841', 'GM', '16070004', '31004024001P1'),
  ('31004032', 'Física', '000000008842', 'GD', '11050006', '31004032001P5'),
  ('31004001', 'Ciência da Computação', '000000008843', 'GG', '11030001', NULL),
  ('31004040', 'Gestão de Tecnologia da Informação', '000000008843', 'ES', '11030001', NULL),
  ('41020011', 'Engenharia Elétrica', '000000005127', 'GG', '13040004', NULL),
  ('09900018', 'Sensoriamento Remoto', '000000003356', 'MD', '11030001', '09900018001P9');

INSERT INTO EN_IDIOMA (COD_IDIOMA, DSC_IDIOMA) VALUES
  ('PT', 'Português'), ('EN', 'Inglês'), ('ES', 'Espanhol'), ('FR', 'Francês'),
  ('DE', 'Alemão'), ('IT', 'Italiano'), ('LA', 'Latim'), ('RU', 'Russo');

-- Production kinds: groups, sub-groups and kinds.
INSERT INTO EN_TIPO_PRODUCAO (COD_TIPO_PRODUCAO, TPO_PRODUCAO, GRP_PRODUCAO, SUB_GRUPO_PRODUCAO) VALUES
  ('1',   'Produção bibliográfica', '1', NULL),
  ('11',  'Artigo publicado em periódico', '1', '11'),
  ('111', 'Completo', '1', '11'),
  ('112', 'Resumo', '1', '11'),
  ('12',  'Trabalho publicado em anais de evento', '1', '12'),
  ('121', 'Completo', '1', '12'),
  ('122', 'Resumo', '1', '12'),
  ('13',  'Livros e capítulos', '1', '13'),
  ('131', 'Livro publicado', '1', '13'),
  ('132', 'Capítulo de livro publicado', '1', '13'),
  ('133', 'Livro organizado ou edição', '1', '13'),
  ('14',  'Texto em jornal ou revista', '1', '14'),
  ('141', 'Artigo em jornal ou revista', '1', '14'),
  ('1A',  'Tradução', '1', '1A'),
  ('1A1', 'Artigo', '1', '1A'),
  ('1A2', 'Livro', '1', '1A'),
  ('1A9', 'Outra', '1', '1A'),
  ('1B',  'Partitura musical', '1', '1B'),
  ('1B1', 'Canto', '1', '1B'),
  ('1B2', 'Coral', '1', '1B'),
  ('1B3', 'Orquestra', '1', '1B'),
  ('1B9', 'Outra', '1', '1B'),
  ('1Z',  'Outra produção bibliográfica', '1', '1Z'),
  ('1Z9', 'Outra', '1', '1Z'),
  ('2',   'Produção técnica', '2', NULL),
  ('21',  'Software', '2', '21'),
  ('211', 'Computacional', '2', '21'),
  ('212', 'Multimídia', '2', '21'),
  ('219', 'Outro', '2', '21'),
  ('22',  'Produto tecnológico', '2', '22'),
  ('221', 'Projeto piloto', '2', '22'),
  ('222', 'Projeto', '2', '22'),
  ('223', 'Protótipo', '2', '22'),
  ('229', 'Outro', '2', '22'),
  ('23',  'Processo ou técnica', '2', '23'),
  ('231', 'Analítica', '2', '23'),
  ('232', 'Instrumental', '2', '23'),
  ('233', 'Pedagógica', '2', '23'),
  ('234', 'Processual', '2', '23'),
  ('235', 'Terapêutica', '2', '23'),
  ('239', 'Outra', '2', '23'),
  ('24',  'Trabalho técnico', '2', '24'),
  ('241', 'Assessoria', '2', '24'),
  ('242', 'Consultoria', '2', '24'),
  ('243', 'Parecer', '2', '24'),
  ('244', 'Elaboração de projeto', '2', '24'),
  ('245', 'Relatório técnico', '2', '24'),
  ('246', 'Serviços na área de saúde', '2', '24'),
  ('249', 'Outro', '2', '24'),
  ('2A',  'Cartas, mapas ou similares', '2', '2A'),
  ('2A1', 'Aerofotograma', '2', '2A'),
  ('2A2', 'Carta', '2', '2A'),
  ('2A3', 'Fotograma', '2', '2A'),
  ('2A4', 'Mapa', '2', '2A'),
  ('2A9', 'Outra', '2', '2A'),
  ('2B',  'Curso de curta duração ministrado', '2', '2B'),
  ('2B1', 'Extensão', '2', '2B'),
  ('2B2', 'Aperfeiçoamento', '2', '2B'),
  ('2B3', 'Especialização', '2', '2B'),
  ('2B9', 'Outro', '2', '2B'),
  ('2C',  'Desenvolvimento de material didático ou instrucional', '2', '2C'),
  ('2C1', 'Material didático', '2', '2C'),
  ('2D',  'Editoração', '2', '2D'),
  ('2D1', 'Livro', '2', '2D'),
  ('2D2', 'Anais', '2', '2D'),
  ('2D3', 'Catálogo', '2', '2D'),
  ('2D4', 'Coletânea', '2', '2D'),
  ('2D5', 'Enciclopédia', '2', '2D'),
  ('2D6', 'Periódico', '2', '2D'),
  ('2D9', 'Outra', '2', '2D'),
  ('2E',  'Manutenção de obra artística', '2', '2E'),
  ('2E1', 'Conservação', '2', '2E'),
  ('2E2', 'Restauração', '2', '2E'),
  ('2E9', 'Outra', '2', '2E'),
  ('2F',  'Maquete', '2', '2F'),
  ('2F1', 'Maquete', '2', '2F'),
  ('2G',  'Organização de evento', '2', '2G'),
  ('2G1', 'Concerto', '2', '2G'),
  ('2G2', 'Concurso', '2', '2G'),
  ('2G3', 'Congresso', '2', '2G'),
  ('2G4', 'Exposição', '2', '2G'),
  ('2G5', 'Festival', '2', '2G'),
  ('2G9', 'Outro', '2', '2G'),
  ('2H',  'Programa de rádio ou TV', '2', '2H'),
  ('2H1', 'Entrevista', '2', '2H'),
  ('2H2', 'Mesa redonda', '2', '2H'),
  ('2H3', 'Comentário', '2', '2H'),
  ('2H9', 'Outro', '2', '2H'),
  ('2I',  'Relatório de pesquisa', '2', '2I'),
  ('2I1', 'Relatório de pesquisa', '2', '2I'),
  ('2J',  'Apresentação de trabalho', '2', '2J'),
  ('2J1', 'Comunicação', '2', '2J'),
  ('2J2', 'Conferência', '2', '2J'),
  ('2J3', 'Congresso', '2', '2J'),
  ('2J4', 'Seminário', '2', '2J'),
  ('2J5', 'Simpósio', '2', '2J'),
  ('2J9', 'Outra', '2', '2J'),
  ('2Z',  'Outra produção técnica', '2', '2Z'),
  ('2Z9', 'Outra', '2', '2Z'),
  ('3',   'Produção artística', '3', NULL),
  ('31',  'Apresentação de obra artística', '3', '31'),
  ('311', 'Coreográfica', '3', '31'),
  ('312', 'Literária', '3', '31'),
  ('313', 'Musical', '3', '31'),
  ('314', 'Teatral', '3', '31'),
  ('319', 'Outra', '3', '31'),
  ('32',  'Arranjo musical', '3', '32'),
  ('321', 'Canto', '3', '32'),
  ('322', 'Coral', '3', '32'),
  ('323', 'Orquestra', '3', '32'),
  ('329', 'Outro', '3', '32'),
  ('33',  'Composição musical', '3', '33'),
  ('331', 'Canto', '3', '33'),
  ('332', 'Coral', '3', '33'),
  ('333', 'Orquestra', '3', '33'),
  ('339', 'Outra', '3', '33'),
  ('34',  'Curso de curta duração (artes)', '3', '34'),
  ('341', 'Extensão', '3', '34'),
  ('342', 'Aperfeiçoamento', '3', '34'),
  ('343', 'Especialização', '3', '34'),
  ('349', 'Outro', '3', '34'),
  ('35',  'Programa de rádio ou TV (artes)', '3', '35'),
  ('351', 'Dança', '3', '35'),
  ('352', 'Música', '3', '35'),
  ('353', 'Teatro', '3', '35'),
  ('359', 'Outro', '3', '35'),
  ('36',  'Obra de artes visuais', '3', '36'),
  ('361', 'Cinema', '3', '36'),
  ('362', 'Desenho', '3', '36'),
  ('363', 'Escultura', '3', '36'),
  ('364', 'Fotografia', '3', '36'),
  ('365', 'Gravura', '3', '36'),
  ('366', 'Instalação', '3', '36'),
  ('367', 'Pintura', '3', '36'),
  ('368', 'Televisão', '3', '36'),
  ('369', 'Vídeo', '3', '36'),
  ('37',  'Sonoplastia', '3', '37'),
  ('371', 'Cinema', '3', '37'),
  ('372', 'Música', '3', '37'),
  ('373', 'Rádio', '3', '37'),
  ('374', 'Televisão', '3', '37'),
  ('375', 'Teatro', '3', '37'),
  ('379', 'Outra', '3', '37'),
  ('3Z',  'Outra produção artística', '3', '3Z'),
  ('3Z9', 'Outra', '3', '3Z'),
  ('4',   'Orientações concluídas', '4', NULL),
  ('41',  'Dissertação de mestrado', '4', NULL),
  ('42',  'Tese de doutorado', '4', NULL),
  ('43',  'Monografia de especialização', '4', NULL),
  ('44',  'Trabalho de conclusão de curso de graduação', '4', NULL),
  ('45',  'Iniciação científica', '4', NULL),
  ('5',   'Demais trabalhos', '5', NULL),
  ('51',  'Participação em banca examinadora', '5', NULL),
  ('52',  'Outros trabalhos', '5', NULL);

INSERT INTO EN_NATUREZA_ATIV (COD_NATUR_ATIV, DSC_NATUR_ATIV, TPO_INST) VALUES
  ('1', 'Pesquisa e desenvolvimento', NULL),
  ('2', 'Direção e administração', NULL),
  ('3', 'Treinamentos ministrados', NULL),
  ('4', 'Ensino', 'IES'),
  ('5', 'Conselhos, comissões e consultoria', NULL),
  ('6', 'Extensão universitária', 'IES'),
  ('7', 'Estágio', NULL),
  ('8', 'Serviço técnico especializado', NULL),
  ('9', 'Outras atividades técnico-científicas', NULL),
  ('A', 'Atuação na pós-graduação(NORVA)', 'IES');

-- ================================================================ the professor

INSERT INTO EN_RECURSO_HUMANO (NRO_ID_TARQ, NME_RH, NME_CITACAO_BIBLIOG, CPF_RH, NRO_PASSAPORTE, COD_RH,
    COD_SIST_PROCED, SGL_UF_CART_IDENT, SGL_PAIS_NASC, COD_NIVEL_FORM, NME_RH_FILTRO, TPO_NACIONALIDADE,
    DTA_ATUALIZACAO_CURRICULO, COD_SEXO, DTA_NASC, NME_CITACAO_BIBLIOG_FILTRO, DTA_VALID_VISTO, TPO_ENDER_CORR,
    NRO_CART_IDENT, ORG_CART_IDENT, DTA_CART_IDENT, TXT_LOCAL_NASC_RH, COD_ESTADO_CIVIL, TXT_SENHA_LOCAL,
    TXT_SENHA_TARQ, NME_PAI, NME_MAE, STA_PERMISSAO_APRES, SGL_UF_NASC, TXT_SITUACAO_LOCAL, TXT_SITUACAO_TARQ,
    COD_PESQ_MCT) VALUES
  ('7730512946813827', 'Marília Conceição D''Ávila Prates', 'PRATES, M. C. D.', '31842765973', NULL, 48213,
    'CVL', 'TO', 'BRA', '4', 'MARILIA CONCEICAO D AVILA PRATES', 'B',
    '2004-02-16 10:42:00', 'F', '1961-08-23', 'PRATES M C D', NULL, 'P',
    '2815530', 'SSP', '1979-04-02', 'Lagoa Serena', 'C', NULL,
    NULL, 'Aurélio D''Ávila Prates', 'Conceição Amaral Prates', 'S', 'TO', 'Atualizado', 'Enviado',
    '0048213'),
  ('1184420937716603', 'Jorge Luiz Sant''Ana Ribeiro', 'RIBEIRO, J. L. S.', '50271384662', NULL, 51177,
    'CVL', 'GO', 'BRA', '3', 'JORGE LUIZ SANT ANA RIBEIRO', 'B',
    '2003-11-30 18:05:00', 'M', '1970-01-09', 'RIBEIRO J L S', NULL, 'P',
    '4471092', 'SSP', '1988-06-15', 'Vila Rica d''Anhumas', 'S', NULL,
    NULL, 'Benedito Sant''Ana Ribeiro', 'Zélia Moura Ribeiro', 'S', 'GO', 'Atualizado', NULL,
    NULL);

INSERT INTO EN_ENDERECO_RH (NRO_ID_TARQ, TPO_ENDER, COD_INST, COD_INST_OUTRA, TXT_LOGRADOURO, NME_BAIRRO,
                            NME_CIDADE, SGL_UF, SGL_PAIS, NRO_CEP, NRO_FONE, TXT_EMAIL) VALUES
  ('7730512946813827', 'P', '000000008843', NULL, 'Avenida das Anhumas, 1500, Bloco C, sala 214', 'Campus Universitário',
   'Lagoa Serena', 'TO', 'BRA', '77950000', '6332154410', 'marilia.prates@ufvan.example.br'),
  ('7730512946813827', 'R', NULL, '000200000993', 'Rua Padre D''Ávila, 87', 'Jardim das Acácias',
   'Lagoa Serena', 'TO', 'BRA', '77950120', '6332167789', 'mcdprates@correio.example.br'),
  ('1184420937716603', 'P', '000000008843', NULL, 'Avenida das Anhumas, 1500, Bloco C, sala 102', 'Campus Universitário',
   'Lagoa Serena', 'TO', 'BRA', '77950000', '6332154402', 'jorge.ribeiro@ufvan.example.br');

-- The professor's own institutions, organs and units (origin "99").
INSERT INTO EN_INSTITUICAO_OUTRA (NRO_ID_TARQ, COD_INST_OUTRA, SGL_UF_END_INST, SGL_PAIS, NME_INST, SGL_INST,
                                  COD_INST, STA_AGENCIA_FOMENTO, STA_INSTITUICAO_ENSINO) VALUES
  ('7730512946813827', '000100000991', NULL, 'FRA', 'Université de Montval', 'UMV', '000100000991', 'N', 'S'),
  ('7730512946813827', '000200000993', 'GO', 'BRA', 'Cooperativa de Tecnologia do Cerrado Dourado', 'COOPTEC', '000200000993', 'N', 'N'),
  ('7730512946813827', '000201000997', 'GO', 'BRA', 'Diretoria de Inovação', 'DINOV', '000200000993', 'N', 'N'),
  ('7730512946813827', '000201001993', 'GO', 'BRA', 'Laboratório de Software Livre', 'LABSOL', '000201000997', 'N', 'N'),
  ('7730512946813827', '207107000997', 'TO', 'BRA', 'Núcleo de Estudos do Semiárido', 'NESA', '000000008841', 'N', 'S'),
  ('7730512946813827', '000300000995', 'TO', 'BRA', 'Fundação Pró-Ciência de Lagoa Serena', 'FPCLS', '000300000995', 'S', 'N'),
  ('1184420937716603', '000100000991', 'TO', 'BRA', 'Instituto Livre de Música de Lagoa Serena', 'ILMLS', '000100000991', 'N', 'S');

-- Own areas: a sub-area and a speciality under Ciência da Computação.
INSERT INTO EN_AREA_CONHEC_OUTRA (NRO_ID_TARQ, COD_AREA_CONHEC_OUTRA, NME_AREA_CONHEC, COD_ESPECIALIDADE,
                                  COD_SUBAREA, COD_AREA, COD_GRANDE_AREA) VALUES
  ('7730512946813827', '99990001', 'Computação Móvel', NULL, '99990001', '11030001', '11000008'),
  ('7730512946813827', '99990002', 'Índices para Dados Móveis', '99990002', '99990001', '11030001', '11000008'),
  ('1184420937716603', '99990001', 'Regência Coral', NULL, '99990001', '17060007', '17000004');

-- Own courses: the doctorate abroad and the master's course the catalogue lacks.
INSERT INTO EN_CURSO_OUTRO (NRO_ID_TARQ, COD_CURSO_OUTRO, COD_INST_OUTRA, COD_INST, COD_AREA_CONHEC_OUTRA,
                            COD_AREA_CONHEC, DSC_CURSO_OUTRO, COD_NIVEL_CURSO) VALUES
  ('7730512946813827', '90000001', '000100000991', NULL, NULL, '11030001', 'Informatique', 'GD'),
  ('7730512946813827', '90000002', NULL, '000000003356', '99990001', NULL, 'Computação Aplicada ao Meio Ambiente', 'GM');

-- ---------------------------------------------------------------- degrees and training

INSERT INTO EN_FORMACAO (NRO_ID_TARQ, SEQ_FORM, COD_NIVEL_FORM, COD_INST, COD_INST_OUTRA, COD_CURSO, COD_CURSO_OUTRO,
                         ANO_INI_FORM, ANO_TER_FORM, ANO_OBTEN_FORM, STA_FORMACAO_CONCLUIDA, TOT_CARGA_HORARIA,
                         COD_INST_FINANC, COD_INST_OUTRA_FINANC) VALUES
  ('7730512946813827', 1, '1', '000000005127', NULL, '41020011', NULL, '1979', '1983', NULL, 'S', 3600, NULL, NULL),
  ('7730512946813827', 2, '3', '000000003356', NULL, NULL, '90000002', '1984', '1987', NULL, 'S', 1440, '000000000102', NULL),
  ('7730512946813827', 3, '4', NULL, '000100000991', NULL, '90000001', '1988', '1992', NULL, 'S', NULL, '000000000102', NULL),
  ('7730512946813827', 4, '5', '000000021942', NULL, NULL, NULL, '1999', '2000', NULL, 'S', NULL, NULL, '000300000995'),
  ('7730512946813827', 5, '6', '000000008841', NULL, NULL, NULL, NULL, NULL, '2001', 'S', NULL, NULL, NULL),
  ('7730512946813827', 6, '2', '000000008841', NULL, '31004040', NULL, '2002', '2003', NULL, 'S', 300, NULL, NULL),
  ('7730512946813827', 7, 'X', NULL, '207107000997', NULL, NULL, '2003', NULL, NULL, 'N', 180, NULL, NULL),
  ('7730512946813827', 8, '8', '000000012688', NULL, NULL, NULL, '2001', '2001', NULL, 'S', 40, NULL, NULL),
  ('1184420937716603', 1, '3', '000000008841', NULL, '31004016', NULL, '1995', '1998', NULL, 'S', 1200, NULL, NULL);

INSERT INTO RE_AREA_FORMACAO (NRO_ID_TARQ, SEQ_FORM, SEQ_AREA_FORMACAO, COD_AREA_CONHEC, COD_AREA_CONHEC_OUTRA) VALUES
  ('7730512946813827', 3, 1, '11030311', NULL),
  ('7730512946813827', 3, 2, NULL, '99990001');

-- Training rows. The numbers are not consecutive (rows were deleted over time): "9" and
-- "10" make a textual maximum differ from the numeric one.
INSERT INTO EN_TREINAMENTO (NRO_ID_TARQ, SEQ_TREINAMENTO, COD_AREA_CONHEC, COD_AREA_CONHEC_OUTRA, ANO_INIC, MES_INI,
                            ANO_FIM, MES_FIM, COD_NIVEL_FORM, SGL_INST, NME_INST, SGL_PAIS) VALUES
  ('7730512946813827', '1', '11030001', NULL, '2002', '3', '2003', '7', 'X', 'UFVAN', 'Universidade Federal do Vale das Anhumas', 'BRA'),
  ('7730512946813827', '2', '11030001', '99990001', '2003', '3', NULL, NULL, 'X', 'NESA', 'Núcleo de Estudos do Semiárido', 'BRA'),
  ('7730512946813827', '3', '11030320', '99990002', '2003', '1', '2003', '6', '8', 'CPDC', 'Companhia de Processamento de Dados do Cerrado', 'BRA'),
  ('7730512946813827', '9', '11030320', NULL, '2001', '2', '2002', '11', '8', 'ETLLS', 'Escola Técnica Livre de Lagoa Serena', 'BRA'),
  ('7730512946813827', '10', '11030311', NULL, '2003', '9', '2003', '10', '5', 'UNTA', 'Universidad Nacional de Tierra Alta', 'ARG');

INSERT INTO RE_ATUACAO_RH (NRO_ID_TARQ, SEQ_ATUACAO_RH, COD_AREA_CONHEC, COD_AREA_CONHEC_OUTRA) VALUES
  ('7730512946813827', 1, '11030311', NULL),
  ('7730512946813827', 2, NULL, '99990002'),
  ('7730512946813827', 3, '17060309', NULL);

INSERT INTO RE_AREA_LINHA (NRO_ID_TARQ, SEQ_LINHA_PESQUISA, SEQ_AREA_LINHA, COD_AREA_CONHEC, COD_AREA_CONHEC_OUTRA) VALUES
  ('7730512946813827', 1, 1, NULL, '99990002'),
  ('7730512946813827', 2, 1, '16070004', NULL);

-- ---------------------------------------------------------------- employment and functions

-- Activities: 1 the state research foundation, 2 the university (the programme), 3 an own
-- institution (a cooperative), 4 a data-processing company (2001-2002 only).
INSERT INTO EN_ATIVIDADE_PROFISSIONAL (NRO_ID_TARQ, SEQ_ATIVIDADE, COD_INST, COD_INST_OUTRA) VALUES
  ('7730512946813827', 1, '000000000318', NULL),
  ('7730512946813827', 2, '000000008841', NULL),
  ('7730512946813827', 3, NULL, '000200000993'),
  ('7730512946813827', 4, '000000012688', NULL),
  ('1184420937716603', 1, '000000008841', NULL);

INSERT INTO EN_HISTORICO_ATIVIDADE (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_HISTORICO, ANO_INIC, MES_INIC, ANO_FIM, MES_FIM,
                                    DSC_VINCULO, NRO_CARGA_HORARIA, STA_PROFESSOR_TITULAR, TPO_REGIME_TRABALHO) VALUES
  ('7730512946813827', 1, 1, '2001', '3', NULL, NULL, 'Colaboradora', 4, 'N', 'PA'),
  ('7730512946813827', 2, 1, '1990', '3', '1996', '12', 'Servidora pública', 40, 'N', 'DE'),
  ('7730512946813827', 2, 2, '1997', '1', '2003', '3', 'Servidora pública', 40, 'N', 'DE'),
  ('7730512946813827', 2, 3, '2003', '4', NULL, NULL, 'Servidora pública', 40, 'S', 'DE'),
  ('7730512946813827', 3, 1, '2003', '2', NULL, NULL, 'Colaboradora', 8, 'N', 'PA'),
  ('7730512946813827', 4, 1, '2001', '1', '2002', '12', 'Prestadora de serviços', 10, 'N', 'PA'),
  ('1184420937716603', 1, 1, '1999', '8', NULL, NULL, 'Servidor público', 40, 'N', 'DE');

-- Visiting professorships at the university: from a catalogue institution abroad and from
-- an own institution.
INSERT INTO EN_PROFESSOR_VISITANTE (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_HISTORICO, COD_INST, COD_INST_OUTRA) VALUES
  ('7730512946813827', 2, 2, '000000017305', NULL),
  ('7730512946813827', 2, 3, NULL, '000100000991');

INSERT INTO RE_FUNCAO_ATIVIDADE (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, COD_NATUR_ATIV, COD_CURSO, COD_CURSO_OUTRO,
                                 COD_INST_UNIDADE, COD_INST_OUTRA_UNIDADE, ANO_INIC, MES_INIC, ANO_FIM, MES_FIM,
                                 TXT_COMENTARIO, STA_ATIVIDADE_ATUAL) VALUES
  ('7730512946813827', 1, 1, '5', NULL, NULL, NULL, NULL, '2001', '3', NULL, NULL, 'Consultora ad hoc em Ciência da Computação', 'S'),
  ('7730512946813827', 1, 2, '9', NULL, NULL, NULL, NULL, '2000', '5', '2002', '6', 'Comitê de avaliação de bolsas', 'N'),
  ('7730512946813827', 2, 1, '4', '31004001', NULL, '000000008843', NULL, '1990', '3', NULL, NULL, 'Bancos de Dados I e II', 'S'),
  ('7730512946813827', 2, 2, '4', '31004016', NULL, '000000008843', NULL, '1997', '8', NULL, NULL, 'Tópicos em Bancos de Dados Móveis', 'S'),
  ('7730512946813827', 2, 3, '2', '31004016', NULL, '000000008844', NULL, '2003', '5', NULL, NULL, 'Coordenadora do programa de pós-graduação', 'S'),
  ('7730512946813827', 2, 4, 'A', '31004016', NULL, '000000008841', NULL, '2002', '1', NULL, NULL, 'Exportação para pós-graduação (NORVA)', 'S'),
  ('7730512946813827', 2, 5, '1', NULL, NULL, NULL, '207107000997', '1998', '1', NULL, NULL, 'Pesquisa em bancos de dados móveis', 'S'),
  ('7730512946813827', 2, 6, '6', NULL, NULL, '000000008843', NULL, '2003', '3', '2003', '11', 'Projeto de extensão Informática na Escola', 'N'),
  ('7730512946813827', 2, 7, '3', NULL, '90000002', NULL, NULL, '2003', '6', '2003', '6', 'Curso de verão em geoprocessamento', 'N'),
  ('7730512946813827', 3, 1, '8', NULL, NULL, NULL, '000201001993', '2003', '2', NULL, NULL, 'Desenvolvimento de software livre para cooperados', 'S'),
  ('7730512946813827', 4, 1, '8', NULL, NULL, NULL, NULL, '2001', '1', '2002', '12', 'Modelagem de dados corporativos', 'N'),
  ('1184420937716603', 1, 1, '4', '31004016', NULL, '000000008843', NULL, '1999', '8', NULL, NULL, 'Regência e canto coral', 'S'),
  ('1184420937716603', 1, 2, 'A', '31004016', NULL, '000000008841', NULL, '2003', '1', NULL, NULL, 'Exportação para pós-graduação (NORVA)', 'S');

INSERT INTO EN_ESPECIFICACAO_ATIV (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_ESPECIFICACAO, DSC_ESPECIFICACAO) VALUES
  ('7730512946813827', 2, 4, 1, 'Orientações, atuação na pós e projetos em 2002(p/ NORVA)'),
  ('7730512946813827', 2, 5, 1, 'Linha de pesquisa: bancos de dados móveis'),
  ('7730512946813827', 2, 5, 2, 'Linha de pesquisa: mineração de dados educacionais'),
  ('1184420937716603', 1, 2, 1, 'Orientações, atuação na pós e projetos em 2003(p/ NORVA)');

-- Academic activity of the programme function: one row in 2002, two periods in 2003.
INSERT INTO EN_ATUACAO_ACADEMICA (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_ATUACAO_ACAD, SEQ_FUNCAO_ATIV, ANO_BASE, MES_INIC, MES_FIM,
                                  DSC_PERC_CARGA_HORARIA, STA_DOCENCIA, STA_PESQUISA, STA_ORIENTACAO, TXT_COMENTARIO) VALUES
  ('7730512946813827', 2, 1, 4, '2002', '1', '12', '2', 'S', 'S', 'S', NULL),
  ('7730512946813827', 2, 2, 4, '2003', '1', '12', '3', 'S', 'S', 'S', 'Docência e orientação no programa'),
  ('7730512946813827', 2, 3, 4, '2003', '8', '12', '1', 'N', 'S', 'N', 'Coordenação de projeto d''extensão');

INSERT INTO EN_NUMERO_ORIENTADOS (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, ANO_BASE, NRO_ESPECIALIZACAO,
                                  NRO_MESTRADO_ACAD, NRO_MESTRADO_PROFIS, NRO_DOUTORADO, NRO_PROJETO_FINAL,
                                  NRO_INIC_CIENTIFICA, NRO_TUTORIA, NRO_OUTROS) VALUES
  ('7730512946813827', 2, 4, '2002', 1, 2, 0, 1, 3, 2, 0, 0),
  ('7730512946813827', 2, 4, '2003', 2, 3, 1, 2, 4, 3, 1, 0);

-- ---------------------------------------------------------------- co-authors

INSERT INTO EN_COAUTOR (NRO_ID_TARQ, SEQ_COAUTOR, NME_COAUTOR, NME_CITACAO_BIBLIOGRAFICA) VALUES
  ('7730512946813827', 1,  'Tiago Aurélio Sant''Anna', 'SANT''ANNA, T. A.'),
  ('7730512946813827', 2,  'Beatriz Lemos Guimarães', 'GUIMARÃES, B. L.'),
  ('7730512946813827', 3,  'Rogério D''Ávila Menezes', 'MENEZES, R. D.'),
  ('7730512946813827', 4,  'Célia Oliveira Franco', 'FRANCO, C. O.'),
  ('7730512946813827', 5,  'João Batista Quintela Filho', 'QUINTELA FILHO, J. B.'),
  ('7730512946813827', 6,  'Anaí Ferraz Monteiro', 'MONTEIRO, A. F.'),
  ('7730512946813827', 7,  'Otávio Luís Brandão', 'BRANDÃO, O. L.'),
  ('7730512946813827', 8,  'Íris Conceição Maçaneiro', 'MAÇANEIRO, I. C.'),
  ('7730512946813827', 9,  'Pierre-Antoine Lavallée', 'LAVALLÉE, P.-A.'),
  ('7730512946813827', 10, 'Émerson D''Oliveira Paes', 'PAES, E. D.'),
  ('7730512946813827', 11, 'Lúcia Helena Albuquerque', 'ALBUQUERQUE, L. H.'),
  ('7730512946813827', 12, 'Rafael Ítalo Guimarães', 'GUIMARÃES, R. Í.'),
  ('7730512946813827', 13, 'Sérgio Müller Kowalski', 'KOWALSKI, S. M.'),
  ('1184420937716603', 1,  'Ana Beatriz Sant''Ana', 'SANT''ANA, A. B.');

-- ---------------------------------------------------------------- production

INSERT INTO EN_PRODUCAO_CIENTIF_TECNOL (NRO_ID_TARQ, SEQ_PRODUCAO, COD_TIPO_PRODUCAO, COD_SUBTIPO_PRODUCAO,
    TXT_TITULO_PRODUCAO, ANO_PRODUCAO, SGL_PAIS, COD_IDIOMA, TPO_MEIO, URL_PRODUCAO, TXT_OBSERVACAO,
    TXT_TPO_COMPLEMENTAR, SEQ_ORDEM_AUTORIA) VALUES
  -- bibliographic, 2003
  ('7730512946813827', 1,  '111', NULL, 'Índices adaptativos para consultas em bases de dados móveis', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 2,  '112', NULL, 'Learning-based query routing in mobile peer-to-peer databases', '2003', 'USA', 'EN', 'D', 'http://jdis.example.org/v7n1/lavallee.html', NULL, NULL, 2),
  ('7730512946813827', 3,  '121', NULL, 'Um protocolo de sincronização para dispositivos móveis com conectividade intermitente', '2003', 'BRA', 'PT', 'I', NULL, 'Artigo premiado como melhor trabalho do simpósio.', NULL, 3),
  ('7730512946813827', 4,  '122', NULL, 'Avaliação de desempenho de índices espaciais em computadores de mão', '2003', 'BRA', 'PT', 'D', NULL, NULL, NULL, 1),
  ('7730512946813827', 5,  '131', '2',  'Fundamentos de Sistemas de Informação Geográfica', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 6,  '132', NULL, 'Modelagem de dados espaço-temporais', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 2),
  ('7730512946813827', 7,  '133', '8',  'Escola Regional de Bancos de Dados do Centro-Norte: textos selecionados', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 8,  '141', NULL, 'O computador e a escola pública no interior', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 9,  '1A1', NULL, 'Bancos de dados móveis: desafios e perspectivas', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 10, '1B2', NULL, 'Cantiga das Anhumas', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 2),
  ('7730512946813827', 11, '1Z9', NULL, 'Prefácio de "Memórias da computação no Vale"', '2003', 'BRA', 'PT', 'I', NULL, NULL, 'Prefácio', 1),
  -- technical, 2003
  ('7730512946813827', 12, '211', NULL, 'SIGA-Anhumas: sistema de informação geográfica para a agricultura familiar', '2003', 'BRA', 'PT', 'D', 'http://siga.ufvan.example.br', NULL, NULL, 1),
  ('7730512946813827', 13, '222', '13', 'Estação meteorológica de baixo custo para escolas rurais', '2003', 'BRA', 'PT', 'O', NULL, NULL, NULL, 2),
  ('7730512946813827', 14, '231', NULL, 'Técnica de amostragem adaptativa para redes de sensores sem fio', '2003', 'BRA', 'PT', 'D', NULL, NULL, NULL, 1),
  ('7730512946813827', 15, '242', NULL, 'Consultoria em modelagem de dados para a Secretaria Municipal de Educação', '2003', 'BRA', 'PT', 'I', '', NULL, NULL, 1),
  ('7730512946813827', 16, '2A4', NULL, 'Mapa digital das nascentes do Vale das Anhumas', '2003', 'BRA', 'PT', 'D', NULL, NULL, NULL, 2),
  ('7730512946813827', 17, '2B1', NULL, 'Introdução a bancos de dados geográficos', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 18, '2C1', NULL, 'Apostila de laboratório de bancos de dados', '2003', 'BRA', 'PT', 'I', NULL, NULL, 'Apostila', 1),
  ('7730512946813827', 19, '2D3', NULL, 'Catálogo de teses e dissertações do programa, 1997-2002', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 20, '2E2', '18', 'Restauração digital de desenhos do acervo histórico municipal', '2003', 'BRA', 'PT', 'D', NULL, NULL, NULL, 1),
  ('7730512946813827', 21, '2F1', NULL, 'Maquete do campus sustentável', '2003', 'BRA', 'PT', 'O', NULL, NULL, NULL, 2),
  ('7730512946813827', 22, '2G3', '26', 'Escola Regional de Bancos de Dados do Centro-Norte', '2003', 'BRA', 'PT', 'V', NULL, NULL, NULL, 1),
  ('7730512946813827', 23, '2H1', NULL, 'Entrevista: a informática chega ao campo', '2003', 'BRA', 'PT', NULL, NULL, NULL, NULL, 1),
  ('7730512946813827', 24, '2I1', NULL, 'Relatório final do projeto Mineração de dados educacionais', '2003', 'BRA', 'PT', 'D', NULL, NULL, NULL, 1),
  ('7730512946813827', 25, '2J2', NULL, 'Dados móveis: onde estamos e para onde vamos', '2003', 'BRA', 'PT', 'O', NULL, NULL, NULL, 1),
  ('7730512946813827', 26, '2Z9', NULL, 'Plano diretor de informática da Câmara Municipal', '2003', 'BRA', 'PT', 'I', NULL, NULL, 'Plano diretor', 1),
  -- artistic, 2003
  ('7730512946813827', 27, '313', NULL, 'Recital coral "Vozes das Anhumas"', '2003', 'BRA', 'PT', 'O', NULL, NULL, NULL, 2),
  ('7730512946813827', 28, '322', NULL, 'Arranjo coral para "Toada do Boiadeiro"', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 29, '331', NULL, 'Canção para a chuva', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 30, '341', NULL, 'Oficina de canto coral para professores', '2003', 'BRA', 'PT', 'O', NULL, NULL, NULL, 1),
  ('7730512946813827', 31, '352', NULL, 'Música no Vale: especial de corais', '2003', 'BRA', 'PT', NULL, NULL, NULL, NULL, 1),
  ('7730512946813827', 32, '364', NULL, 'Série fotográfica "Águas do Cerrado"', '2003', 'BRA', 'PT', 'O', NULL, NULL, NULL, 1),
  ('7730512946813827', 33, '372', NULL, 'Trilha sonora do documentário "Terra d''Anhumas"', '2003', 'BRA', 'PT', 'D', NULL, NULL, NULL, 2),
  ('7730512946813827', 34, '3Z9', NULL, 'Curadoria musical do Festival de Inverno de Lagoa Serena', '2003', 'BRA', 'PT', 'O', NULL, NULL, 'Curadoria', 1),
  -- supervisions, 2003
  ('7730512946813827', 35, '41',  '10', 'Sincronização de dados em redes móveis ad hoc', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  ('7730512946813827', 36, '42',  NULL, 'Indexação de trajetórias de objetos móveis', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  ('7730512946813827', 37, '41',  '30', 'Sistema de apoio à gestão de cooperativas agrícolas', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  ('7730512946813827', 38, '42',  NULL, 'Consultas contínuas em fluxos de dados de sensores', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  ('7730512946813827', 39, '43',  NULL, 'Governança de tecnologia da informação em prefeituras de pequeno porte', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  ('7730512946813827', 40, '44',  NULL, 'Aplicativo de coleta de dados de campo para agentes de saúde', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  ('7730512946813827', 41, '45',  NULL, 'Visualização de dados educacionais do município', '2003', 'BRA', 'PT', 'D', NULL, NULL, NULL, NULL),
  ('7730512946813827', 42, '41',  '10', 'Formação de professores para o uso de tecnologias digitais', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  -- other works, 2003
  ('7730512946813827', 43, '51',  NULL, 'Banca de mestrado de Ítalo Nogueira Barros', '2003', 'BRA', 'PT', NULL, NULL, NULL, NULL, 1),
  ('7730512946813827', 44, '52',  NULL, 'Relatório de atividades de extensão do departamento', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  -- 2002
  ('7730512946813827', 45, '111', NULL, 'Consultas espaciais aproximadas em ambientes móveis', '2002', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1),
  ('7730512946813827', 46, '121', NULL, 'Um estudo sobre replicação em bancos de dados móveis', '2002', 'BRA', 'PT', 'I', NULL, NULL, NULL, 2),
  ('7730512946813827', 47, '211', NULL, 'GeoEscola: mapas temáticos para o ensino fundamental', '2002', 'BRA', 'PT', 'D', NULL, NULL, NULL, 1),
  ('7730512946813827', 48, '41',  '10', 'Replicação otimista em bancos de dados móveis', '2002', 'BRA', 'PT', 'I', NULL, NULL, NULL, NULL),
  ('7730512946813827', 49, '313', NULL, 'Concerto de Natal do Coral Universitário', '2002', 'BRA', 'PT', 'O', NULL, NULL, NULL, 1),
  -- the second CV
  ('1184420937716603', 1,  '111', NULL, 'Práticas de regência coral em escolas públicas', '2003', 'BRA', 'PT', 'I', NULL, NULL, NULL, 1);

-- Authorship (the professor's own place is SEQ_ORDEM_AUTORIA of the production; the row
-- with SEQ_COAUTOR 0 of production 15 stands for her).
INSERT INTO RE_COAUTOR_PRODUCAO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, SEQ_COAUTOR, SEQ_ORDEM_AUTORIA) VALUES
  ('7730512946813827', 1, 1, 2), ('7730512946813827', 1, 2, 3),
  ('7730512946813827', 2, 9, 1), ('7730512946813827', 2, 1, 3),
  ('7730512946813827', 3, 3, 1), ('7730512946813827', 3, 2, 2),
  ('7730512946813827', 4, 2, 2),
  ('7730512946813827', 5, 4, 2),
  ('7730512946813827', 6, 5, 1),
  ('7730512946813827', 7, 3, 2), ('7730512946813827', 7, 10, 3),
  ('7730512946813827', 9, 8, 2),
  ('7730512946813827', 10, 8, 1),
  ('7730512946813827', 12, 1, 2), ('7730512946813827', 12, 7, 3), ('7730512946813827', 12, 6, 4),
  ('7730512946813827', 13, 7, 1), ('7730512946813827', 13, 5, 3),
  ('7730512946813827', 14, 2, 2),
  ('7730512946813827', 15, 0, 1),
  ('7730512946813827', 16, 6, 1),
  ('7730512946813827', 17, 2, 2),
  ('7730512946813827', 18, 10, 2),
  ('7730512946813827', 19, 4, 2),
  ('7730512946813827', 20, 8, 2),
  ('7730512946813827', 21, 7, 1), ('7730512946813827', 21, 6, 3),
  ('7730512946813827', 22, 3, 2), ('7730512946813827', 22, 4, 3), ('7730512946813827', 22, 10, 4),
  ('7730512946813827', 24, 3, 2), ('7730512946813827', 24, 6, 3),
  ('7730512946813827', 26, 5, 2),
  ('7730512946813827', 27, 8, 1), ('7730512946813827', 27, 10, 3),
  ('7730512946813827', 28, 8, 2),
  ('7730512946813827', 30, 8, 2),
  ('7730512946813827', 33, 10, 1),
  ('7730512946813827', 45, 11, 2), ('7730512946813827', 45, 1, 3),
  ('7730512946813827', 46, 11, 1),
  ('1184420937716603', 1, 1, 2);

INSERT INTO EN_ARTIGO_TRABALHO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, TXT_TITULO_PERIODICO_PUBLIC, TXT_EDITORA, TXT_CIDADE_EDITORA,
    NRO_VOLUME, NRO_FASCICULO, NRO_SERIE, NRO_PAGINA_INICIAL, NRO_PAGINA_FINAL, TXT_ISSN_ISBN, TXT_TITULO_EVENTO,
    ANO_REALIZACAO_EVENTO, TXT_CIDADE_EVENTO, NME_AUTOR_TRADUZIDO, TXT_TITULO_OBRA_ORIGINAL, COD_IDIOMA_OBRA_ORIGINAL,
    NRO_REVISAO, TXT_FORMACAO_INSTRUMENTAL, DTA_PUBLICACAO) VALUES
  ('7730512946813827', 1, 'Revista Brasileira de Computação Aplicada', 'Sociedade Anhumense de Computação', 'Lagoa Serena',
   '11', '2', NULL, '45', '62', '1516-2203', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 2, 'Journal of Distributed Information Systems', 'Eastbrook University Press', 'Eastbrook',
   '7', '1', NULL, '101', '101', '1387-6541', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 3, 'Anais do XVIII Simpósio Brasileiro de Bancos de Dados Distribuídos', 'SBBDD', 'Vila Rica d''Anhumas',
   NULL, NULL, NULL, '210', '224', '85-88442-12-3', 'Simpósio Brasileiro de Bancos de Dados Distribuídos',
   '2003', 'Vila Rica d''Anhumas', NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 4, 'Anais do Workshop de Computação Móvel do Centro-Norte', NULL, 'Lagoa Serena',
   NULL, NULL, NULL, '12', '12', NULL, 'Workshop de Computação Móvel do Centro-Norte',
   '2003', 'Lagoa Serena', NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 8, 'Jornal do Vale', NULL, NULL,
   NULL, NULL, NULL, '4', '5', NULL, NULL, NULL, 'Lagoa Serena', NULL, NULL, NULL, NULL, NULL, '2003-05-17'),
  ('7730512946813827', 9, 'Cadernos de Computação do Vale', 'Editora Universitária do Vale', 'Lagoa Serena',
   '3', '1', NULL, '1', '18', '1679-4410', NULL, NULL, NULL, 'Pierre-Antoine Lavallée',
   'Bases de données mobiles : défis et perspectives', 'FR', '1', NULL, NULL),
  ('7730512946813827', 10, NULL, 'Edições Musicais do Vale', 'Lagoa Serena',
   NULL, NULL, NULL, '1', '12', 'EMV-0331', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Coro misto a quatro vozes', NULL),
  ('7730512946813827', 11, NULL, 'Editora Cerrado', 'Vila Rica d''Anhumas',
   NULL, NULL, NULL, '1', '3', '85-7329-140-0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 45, 'Revista Brasileira de Computação Aplicada', 'Sociedade Anhumense de Computação', 'Lagoa Serena',
   '10', '3', NULL, '201', '215', '1516-2203', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 46, 'Anais do XVII Simpósio Brasileiro de Bancos de Dados Distribuídos', 'SBBDD', 'Lagoa Serena',
   NULL, NULL, NULL, '88', '99', NULL, 'Simpósio Brasileiro de Bancos de Dados Distribuídos',
   '2002', 'Lagoa Serena', NULL, NULL, NULL, NULL, NULL, NULL),
  ('1184420937716603', 1, 'Revista de Educação Musical do Vale', NULL, 'Lagoa Serena',
   '4', '1', NULL, '7', '19', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO EN_LIVRO_CAPITULO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, TXT_TITULO_LIVRO_CAP, TXT_ORGANIZADORES, NRO_EDICAO_LIVRO,
    TXT_EDITORA, TXT_CIDADE_EDITORA, NRO_VOLUME, NRO_FASCICULO, NRO_SERIE, NRO_PAGINAS_LIVRO,
    NRO_PAGINA_INICIAL_CAP, NRO_PAGINA_FINAL_CAP, TXT_ISBN) VALUES
  ('7730512946813827', 5, NULL, NULL, '2', 'Editora Universitária do Vale', 'Lagoa Serena', '1', NULL, NULL, '312',
   NULL, NULL, '85-7329-118-4'),
  ('7730512946813827', 6, 'Tópicos em Geoinformática', 'Célia Oliveira Franco; Rogério D''Ávila Menezes', '1',
   'Editora Cerrado', 'Vila Rica d''Anhumas', NULL, NULL, NULL, NULL, '77', '104', '85-7329-131-1'),
  ('7730512946813827', 7, 'Escola Regional de Bancos de Dados do Centro-Norte: textos selecionados', NULL, '1',
   'SBBDD', 'Lagoa Serena', NULL, NULL, NULL, '188', NULL, NULL, '85-88442-15-8');

INSERT INTO EN_PRODUTO_PROCESSO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, TXT_FINALIDADE, NRO_DURACAO, NRO_PAGINAS,
    TPO_DISPONIBILIDADE, NME_INST_PROMOTORA_FINANC, TXT_CIDADE, TXT_LOCAL, TXT_EDITORA, TXT_TEMA, TXT_TECNICA,
    TXT_AREA_REPRESENTADA, TPO_PARTICIPACAO_AUTORES, TXT_PLATAFORMA, TXT_AMBIENTE, STA_REGISTRO, TXT_NOME_OBRA,
    TXT_AUTOR_OBRA, ANO_OBRA, TPO_ACERVO, TXT_MAT_EMPREGADO, STA_ITINERANTE, STA_CATALOGO, TXT_EMISSORA,
    DTA_APRESENTACAO, TXT_PROJETO_PESQUISA, NME_EVENTO) VALUES
  ('7730512946813827', 12, 'Planejamento do uso do solo em pequenas propriedades', NULL, NULL,
   'Irrestrita', 'Fundação de Amparo à Pesquisa do Planalto Central', 'Lagoa Serena', NULL, NULL, NULL, NULL,
   NULL, NULL, 'Linux, Windows', 'Java', 'S', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 13, 'Ensino de ciências com medições reais', NULL, NULL,
   'Restrita', 'Fundação de Amparo à Pesquisa do Planalto Central', 'Lagoa Serena', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 14, 'Reduzir o consumo de energia de sensores em campo', NULL, NULL,
   'Irrestrita', 'Conselho Nacional de Fomento Científico', 'Lagoa Serena', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 15, 'Projeto do banco de dados da rede municipal de ensino', 6, 40,
   'Restrita', 'Prefeitura Municipal de Lagoa Serena', 'Lagoa Serena', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 16, 'Subsidiar o plano de recuperação das nascentes', NULL, NULL,
   NULL, 'Fundação Pró-Ciência de Lagoa Serena', NULL, NULL, NULL, 'Nascentes e matas ciliares', 'Geoprocessamento',
   'Bacia do rio Anhumas', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 17, NULL, 20, NULL,
   NULL, 'Universidade Federal do Vale das Anhumas', 'Lagoa Serena', 'Campus Lagoa Serena', NULL, NULL, NULL,
   NULL, 'Docente', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 18, 'Aulas práticas de SQL na graduação', NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 19, NULL, NULL, 96,
   NULL, 'Universidade Federal do Vale das Anhumas', 'Lagoa Serena', NULL, 'Editora Universitária do Vale', NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 20, NULL, NULL, NULL,
   NULL, NULL, 'Lagoa Serena', 'Museu Municipal de Lagoa Serena', NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, 'Desenhos da fundação da cidade', 'Ambrósio D''Alencar Neto', '1923', 'Público',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 21, 'Divulgar o projeto de eficiência energética do campus', NULL, NULL,
   NULL, 'Universidade Federal do Vale das Anhumas', NULL, NULL, NULL, NULL, NULL,
   'Campus universitário', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Papel-pluma e acrílico', NULL, NULL,
   NULL, NULL, NULL, NULL),
  ('7730512946813827', 22, NULL, 3, NULL,
   NULL, 'SBBDD', 'Lagoa Serena', 'Centro de Convenções do Vale', NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'N', NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 23, NULL, 30, NULL,
   NULL, NULL, 'Lagoa Serena', NULL, NULL, 'Tecnologia da informação na agricultura familiar', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Rádio Educativa do Vale',
   '2003-05-17', NULL, NULL),
  ('7730512946813827', 24, NULL, NULL, 58,
   'Irrestrita', 'Fundação Pró-Ciência de Lagoa Serena', NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'Mineração de dados educacionais', NULL),
  ('7730512946813827', 25, NULL, NULL, NULL,
   NULL, 'Universidade Federal do Vale das Anhumas', 'Lagoa Serena', 'Auditório do CCET', NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'Semana de Computação da UFVAN'),
  ('7730512946813827', 26, 'Modernização dos sistemas legislativos', NULL, NULL,
   NULL, 'Câmara Municipal de Lagoa Serena', 'Lagoa Serena', 'Câmara Municipal', NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 47, 'Ensino de geografia com mapas temáticos', NULL, NULL,
   'Irrestrita', NULL, 'Lagoa Serena', NULL, NULL, NULL, NULL,
   NULL, NULL, 'Windows', 'Delphi', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO EN_ARTISTICA_DEMAIS (NRO_ID_TARQ, SEQ_PRODUCAO, TPO_EVENTO, TPO_ATIV_AUTORES, STA_OBRA_INEDITA,
    TXT_PREMIACAO, TXT_EXPOSICAO, TXT_AUTOR_OBRA_REF, ANO_OBRA_REF, NRO_DURACAO, NRO_PAGINAS, NME_INST_PROMOTORA,
    TXT_LOCAL_EVENTO, TXT_CIDADE, TXT_FORMACAO_INSTRUMENTAL, TXT_CATALOGO_REGISTRO, TXT_EMISSORA, DTA_EVENTO,
    TXT_MAT_EMPREGADO, TXT_NOME_EVENTO, TPO_ACERVO, TXT_FINALIDADE) VALUES
  ('7730512946813827', 27, 'Recital', 'Regente', 'S', NULL, 'Missa Sertaneja', 'Joaquim D''Ávila Prates', '1951', 60, NULL,
   'Fundação Cultural de Lagoa Serena', 'Teatro Municipal', 'Lagoa Serena', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 28, NULL, NULL, NULL, NULL, NULL, 'Domínio público', NULL, NULL, NULL,
   NULL, NULL, NULL, 'Coro misto', 'EMV-0412', NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 29, NULL, NULL, NULL, 'Menção honrosa no Festival de Música do Vale', NULL, NULL, NULL, NULL, 4,
   NULL, NULL, NULL, 'Voz e violão', 'EMV-0415', NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 30, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 16, NULL,
   'Secretaria Municipal de Cultura', 'Escola de Música Municipal', 'Lagoa Serena', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 31, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 45, NULL,
   NULL, NULL, 'Lagoa Serena', NULL, NULL, 'TV Educativa do Vale', '2003-05-17', NULL, NULL, NULL, NULL),
  ('7730512946813827', 32, 'Exposição', NULL, NULL, 'Prêmio aquisição', NULL, NULL, NULL, NULL, NULL,
   'Fundação Cultural de Lagoa Serena', NULL, NULL, NULL, NULL, NULL, NULL, 'Fotografia digital', 'Salão de Artes do Vale', 'Público', NULL),
  ('7730512946813827', 33, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Trilha sonora de documentário'),
  ('7730512946813827', 34, NULL, NULL, NULL, NULL, 'Mostra de corais do Vale', NULL, NULL, NULL, NULL,
   'Fundação Cultural de Lagoa Serena', 'Praça da Matriz', 'Lagoa Serena', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('7730512946813827', 49, 'Concerto', 'Regente', 'N', NULL, NULL, NULL, NULL, 90, NULL,
   'Universidade Federal do Vale das Anhumas', 'Catedral de Lagoa Serena', 'Lagoa Serena', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO EN_PATENTE (NRO_ID_TARQ, SEQ_PRODUCAO, NRO_PATENTE, DTA_DEPOSITO, SGL_PAIS) VALUES
  ('7730512946813827', 12, 'BR5120030004', '2003-09-12', 'BRA');

INSERT INTO RE_SETOR_PRODUCAO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, COD_SETOR_ECON) VALUES
  ('7730512946813827', 12, '2050'),
  ('7730512946813827', 13, '1000'),
  ('7730512946813827', 15, '5000');

INSERT INTO RE_AREA_PRODUCAO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, SEQ_AREA_PRODUCAO, COD_AREA_CONHEC, COD_AREA_CONHEC_OUTRA) VALUES
  ('7730512946813827', 1, 1, '11030311', NULL),
  ('7730512946813827', 1, 2, NULL, '99990002'),
  ('7730512946813827', 3, 1, NULL, '99990001'),
  ('7730512946813827', 5, 1, '11030320', NULL),
  ('7730512946813827', 10, 1, '17060309', NULL),
  ('7730512946813827', 12, 1, '11030320', NULL),
  ('7730512946813827', 27, 1, '17060309', NULL),
  ('7730512946813827', 45, 1, '11030311', NULL);

INSERT INTO EN_PLV_CHAVE (NRO_ID_TARQ, SEQ_PLV_CHAVE, NME_PLV_CHAVE) VALUES
  ('7730512946813827', 1, 'bancos de dados móveis'),
  ('7730512946813827', 2, 'índices'),
  ('7730512946813827', 3, 'mineração de dados'),
  ('7730512946813827', 4, 'geoprocessamento'),
  ('7730512946813827', 5, 'educação pública'),
  ('7730512946813827', 6, 'música coral'),
  ('7730512946813827', 7, 'computação ubíqua'),
  ('1184420937716603', 1, 'regência');

INSERT INTO RE_PLV_CHAVE_PRODUCAO_RH (NRO_ID_TARQ, SEQ_PRODUCAO, SEQ_PLV_CHAVE, SEQ_IMPORTANCIA) VALUES
  ('7730512946813827', 1, 1, 1), ('7730512946813827', 1, 2, 2),
  ('7730512946813827', 2, 3, 1),
  ('7730512946813827', 3, 1, 1),
  ('7730512946813827', 5, 4, 1),
  ('7730512946813827', 8, 5, 1),
  ('7730512946813827', 10, 6, 1),
  ('7730512946813827', 12, 4, 1), ('7730512946813827', 12, 1, 2),
  ('7730512946813827', 27, 6, 1),
  ('7730512946813827', 45, 7, 1),
  ('1184420937716603', 1, 1, 1);

-- Supervised works: 35, 36, 37 are the programme's theses of 2003 ("O"); 38 is a
-- co-supervision, 42 belongs to another course, 48 to 2002.
INSERT INTO EN_TESE_ORIENTADA_RH (NRO_ID_TARQ, SEQ_PRODUCAO, NME_AUTOR, TPO_ORIENTACAO, COD_CURSO, COD_CURSO_OUTRO,
                                  COD_INST_TESE, COD_INST_OUTRA_TESE, COD_INST_FOMENTO, COD_INST_OUTRA_FOMENTO) VALUES
  ('7730512946813827', 35, 'Rafael Ítalo Guimarães', 'O', '31004016', NULL, '000000008841', NULL, '000000000102', NULL),
  ('7730512946813827', 36, 'Helena Sant''Anna Correia', 'O', '31004016', NULL, '000000008841', NULL, '000000000318', NULL),
  ('7730512946813827', 37, 'Wellington D''Ávila Souza', 'O', '31004016', NULL, '000000008841', NULL, NULL, '000300000995'),
  ('7730512946813827', 38, 'Cássia Regina Nóbrega', 'C', '31004016', NULL, '000000008841', NULL, '000000000102', NULL),
  ('7730512946813827', 39, 'Osvaldo Pires Leão', 'O', '31004040', NULL, '000000008841', NULL, NULL, NULL),
  ('7730512946813827', 40, 'Luana Mendes Araújo', 'O', '31004001', NULL, '000000008841', NULL, NULL, NULL),
  ('7730512946813827', 41, 'Yuri Tavares Queiroz', 'O', '31004001', NULL, '000000008841', NULL, '000000000318', NULL),
  ('7730512946813827', 42, 'Graça Helena Fontoura', 'O', '31004024', NULL, '000000008841', NULL, NULL, NULL),
  ('7730512946813827', 48, 'Marta Estela Figueiredo', 'O', '31004016', NULL, '000000008841', NULL, '000000000102', NULL);

-- ---------------------------------------------------------------- research projects

INSERT INTO EN_PROJETO_PPG (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, ANO_INIC, ANO_FIM, TXT_NOME_PROJETO,
                            TPO_SITUACAO, TPO_NATUREZA, NRO_GRADUACAO, NRO_ESPECIALIZACAO, NRO_MESTRADO_ACAD,
                            NRO_MESTRADO_PROFIS, NRO_DOUTORADO, DSC_PROJETO) VALUES
  ('7730512946813827', 2, 4, 1, '2002', NULL, 'Bancos de dados móveis para o semiárido', 'A', 'P', 2, 1, 2, 0, 1,
   'Estudo de técnicas de armazenamento e sincronização de dados em dispositivos móveis usados por agentes de campo em regiões de conectividade intermitente.'),
  ('7730512946813827', 2, 4, 2, '2003', '2003', 'Mineração de dados educacionais', 'C', 'P', 1, 0, 1, 1, 0,
   'Análise dos dados de desempenho escolar da rede municipal para apoiar o planejamento pedagógico.'),
  ('7730512946813827', 2, 4, 3, '2000', '2002', 'Catálogo digital da música coral do Vale', 'C', 'E', 3, 0, 0, 0, 0,
   'Digitalização e catalogação de partituras de corais da região.');

INSERT INTO RE_PROJETO_EQUIPE (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, SEQ_COAUTOR, STA_RESPONSAVEL) VALUES
  ('7730512946813827', 2, 4, 1, 1, 'N'),
  ('7730512946813827', 2, 4, 1, 2, 'N'),
  ('7730512946813827', 2, 4, 1, 12, 'N'),
  ('7730512946813827', 2, 4, 2, 3, 'S'),
  ('7730512946813827', 2, 4, 2, 6, 'N'),
  ('7730512946813827', 2, 4, 3, 11, 'N');

INSERT INTO RE_PROJETO_PRODUCAO (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, SEQ_PRODUCAO) VALUES
  ('7730512946813827', 2, 4, 1, 1),
  ('7730512946813827', 2, 4, 1, 3),
  ('7730512946813827', 2, 4, 1, 12),
  ('7730512946813827', 2, 4, 1, 35),
  ('7730512946813827', 2, 4, 2, 2),
  ('7730512946813827', 2, 4, 2, 24),
  ('7730512946813827', 2, 4, 2, 41),
  ('7730512946813827', 2, 4, 3, 45);

INSERT INTO EN_FINANCIADOR_PROJETO (NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO, SEQ_FINANCIADOR,
                                    COD_INST, COD_INST_OUTRA, TPO_NATUREZA, NME_COMPLEMENTOAGENCIA, NUM_MESES) VALUES
  ('7730512946813827', 2, 4, 1, 1, '000000000318', NULL, 'A', 'Edital Universal', 24),
  ('7730512946813827', 2, 4, 1, 2, '000000000102', NULL, 'B', 'Iniciação Científica', 12),
  ('7730512946813827', 2, 4, 2, 1, NULL, '000300000995', 'A', 'Apoio a projetos', 10),
  ('7730512946813827', 2, 4, 3, 1, '000000000102', NULL, 'R', NULL, 24);

COMMIT;

-- Statistics for the query planner: without them SQLite may prefer a range over a join's
-- equality (the co-authors of a selection then take quadratic time).
ANALYZE;
