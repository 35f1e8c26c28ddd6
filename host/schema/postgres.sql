-- Schema of the zerix database on PostgreSQL.
--
-- Run in one piece on an empty database. Identifiers are unquoted, so statements written as
-- ZERIX_VEN.PEDIDO reach zerix_ven.pedido. Numbers are numeric, texts varchar (long texts text),
-- dates timestamp(0) (they carry the time, as the ERP's dates do), files bytea.
-- Columns that not every writer fills are nullable or carry a default.
--
-- Keep sqlite.sql in step with this file: the same tables, columns and sequences, the same
-- behaviour of the routines (host/PacotesSqlite.cpp), and bump zerix_versao_esquema in both
-- when the definition changes.

CREATE SCHEMA zerix;
CREATE SCHEMA zerix_ven;
CREATE SCHEMA zerix_fis;
CREATE SCHEMA zerix_mat;
CREATE SCHEMA zerix_fin;
CREATE SCHEMA zerix_fro;
CREATE SCHEMA zerix_nfe;
CREATE SCHEMA zerix_rh;

------------------------------------------------------------------------------------------------
-- ZERIX: session routines (the database side of the host's session)
------------------------------------------------------------------------------------------------

-- The server clock at the start of the statement, to the second, moved by the offset in seconds
-- that the host may keep in the setting zerix.desvio_relogio (tests move the clock with it).
CREATE FUNCTION zerix.sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT (date_trunc('second', statement_timestamp())::timestamp
            + coalesce(nullif(current_setting('zerix.desvio_relogio', true), '')::numeric, 0)
              * interval '1 second')::timestamp(0)
$$;

CREATE FUNCTION zerix.usuario() RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT upper(session_user::text)::varchar
$$;

CREATE FUNCTION zerix.uid() RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT oid::integer FROM pg_catalog.pg_roles WHERE rolname = session_user
$$;

-- The company the session works for; 1 until the host sets one.
CREATE FUNCTION zerix.pkg_zerix_set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('zerix.empresa', coalesce(p_empresa::text, ''), false);
END
$$;

CREATE FUNCTION zerix.pkg_zerix_get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('zerix.empresa', true), '')::numeric, 1)
$$;

-- Date and number formats are fixed by the client here; nothing to set per session.
CREATE FUNCTION zerix.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
END
$$;

------------------------------------------------------------------------------------------------
-- ZERIX: session, key lists, configuration
------------------------------------------------------------------------------------------------

CREATE TABLE zerix.zerix_versao_esquema (
    versao numeric NOT NULL
);
INSERT INTO zerix.zerix_versao_esquema (versao) VALUES (3);

CREATE TABLE public.dual (
    dummy varchar
);
INSERT INTO public.dual (dummy) VALUES ('X');

-- The session table and the key lists are private to each session (as global temporary tables
-- would be): the rows live in a base table stamped with the backend's process id, and the view
-- under the name the programs use shows and changes only the session's own rows. INSERT and
-- DELETE through the views work because they are simple views.

-- Rows the host leaves for the session it hands over (connection parameters and the like).
CREATE TABLE zerix.zerix_session_dados (
    sessao  integer NOT NULL DEFAULT pg_backend_pid(),
    name    varchar,
    c_value varchar,
    n_value numeric
);
CREATE INDEX ix_zerix_session_dados_sessao ON zerix.zerix_session_dados (sessao, name);
CREATE VIEW zerix.zerix_session AS
SELECT name, c_value, n_value
  FROM zerix.zerix_session_dados
 WHERE sessao = pg_backend_pid();

-- Lists of values passed into SQL by key instead of by statement text.
CREATE TABLE zerix.clausula_in_dados (
    sessao   integer NOT NULL DEFAULT pg_backend_pid(),
    chave    numeric NOT NULL,
    numero   numeric,
    data     timestamp(0),
    caracter varchar
);
CREATE INDEX ix_clausula_in_dados_sessao ON zerix.clausula_in_dados (sessao, chave);
CREATE VIEW zerix.clausula_in AS
SELECT chave, numero, data, caracter
  FROM zerix.clausula_in_dados
 WHERE sessao = pg_backend_pid();

-- The system's configuration: a single row.
CREATE TABLE zerix.config_zerix (
    id_config numeric PRIMARY KEY
);
INSERT INTO zerix.config_zerix (id_config) VALUES (1);

-- Companies a database user may work with. A user without any row may see every company.
CREATE TABLE zerix.usuario_empresa (
    usuario        varchar NOT NULL,
    codigo_empresa numeric NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- SEFAZ registration replies kept for a day.
CREATE TABLE zerix.cache_cadastro (
    cnpj varchar,
    uf   varchar,
    xml  text,
    data timestamp(0) DEFAULT zerix.sysdate()
);
CREATE INDEX ix_cache_cadastro_cnpj_uf ON zerix.cache_cadastro (cnpj, uf);

------------------------------------------------------------------------------------------------
-- Sequences
------------------------------------------------------------------------------------------------

CREATE SEQUENCE zerix_ven.sq_pedido_integracao;
CREATE SEQUENCE zerix_ven.sq_cliente_integracao;
CREATE SEQUENCE zerix_ven.sq_romaneio;
CREATE SEQUENCE zerix_ven.sq_retorno_roteirizador;
CREATE SEQUENCE zerix_ven.sq_retorno_roteirizador_pedido;
CREATE SEQUENCE zerix_ven.sq_retorno_roteirizador_incon;
CREATE SEQUENCE zerix_fro.sq_lancamento_despesa;
CREATE SEQUENCE zerix_fro.sq_item_lancamento_despesa;
CREATE SEQUENCE zerix_mat.sq_integracao_log;
CREATE SEQUENCE zerix_fin.sq_ocorrencia_cliente;
CREATE SEQUENCE zerix_fin.sq_historico_bloqueio_cliente;

------------------------------------------------------------------------------------------------
-- ZERIX_FIS: companies, accounting inconsistencies, fixed assets, transport documents
------------------------------------------------------------------------------------------------

CREATE TABLE zerix_fis.empresa (
    codigo_empresa numeric PRIMARY KEY,
    razao_social   varchar,
    nome_fantasia  varchar,
    cgc            varchar,
    endereco       varchar,
    numero         varchar,
    bairro         varchar,
    cidade         varchar,
    uf             varchar,
    cep            varchar
);

CREATE TABLE zerix_fis.inconsistencia_contabilizacao (
    codigo_empresa numeric,
    data           timestamp(0),
    chave          varchar,
    especie        varchar,
    documento      varchar,
    descricao_erro text
);

-- What a failed online posting found wrong, kept for the session until
-- PKG_INCONSISTENCIA_CONTABIL records it (grava_inconsistencia) or drops it (zera_inconsistencia).
-- Private to each session, like the key lists.
CREATE TABLE zerix_fis.inconsistencia_contabil_pend_dados (
    sessao         integer NOT NULL DEFAULT pg_backend_pid(),
    codigo_empresa numeric,
    data           timestamp(0),
    chave          varchar,
    especie        varchar,
    documento      varchar,
    descricao_erro text
);
CREATE INDEX ix_inconsistencia_pend_sessao ON zerix_fis.inconsistencia_contabil_pend_dados (sessao);
CREATE VIEW zerix_fis.inconsistencia_contabil_pendente AS
SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
  FROM zerix_fis.inconsistencia_contabil_pend_dados
 WHERE sessao = pg_backend_pid();

CREATE TABLE zerix_fis.bem (
    id_bem    numeric PRIMARY KEY,
    descricao varchar
);

CREATE TABLE zerix_fis.cte (
    id_cte                        numeric PRIMARY KEY,
    codigo_empresa                numeric,
    numero_documento              numeric,
    data_emissao                  timestamp(0),
    situacao                      varchar,
    valor_prestacao_servico_total numeric,
    valor_total_carga             numeric
);

-- A CT-e issued for a manifest's trip ...
CREATE TABLE zerix_fis.cte_viagem (
    id_cte_viagem       numeric PRIMARY KEY,
    id_cte              numeric NOT NULL,
    sequencial_romaneio numeric
);
CREATE INDEX ix_cte_viagem_cte ON zerix_fis.cte_viagem (id_cte);
CREATE INDEX ix_cte_viagem_romaneio ON zerix_fis.cte_viagem (sequencial_romaneio);

-- ... and the orders (with their invoices) it covers.
CREATE TABLE zerix_fis.cte_viagem_pedido (
    id_cte_viagem_pedido  numeric PRIMARY KEY,
    id_cte_viagem         numeric NOT NULL,
    sequencial_pedido     numeric,
    sequencial_nota_saida numeric
);
CREATE INDEX ix_cte_viagem_pedido_viagem ON zerix_fis.cte_viagem_pedido (id_cte_viagem);

------------------------------------------------------------------------------------------------
-- ZERIX_MAT: states, materials, suppliers, invoices, integration registry
------------------------------------------------------------------------------------------------

CREATE TABLE zerix_mat.estado (
    uf   varchar PRIMARY KEY,
    nome varchar
);

CREATE TABLE zerix_mat.familia (
    codigo_familia numeric PRIMARY KEY,
    descricao      varchar
);

CREATE TABLE zerix_mat.grupo (
    codigo_familia numeric NOT NULL,
    codigo_grupo   numeric NOT NULL,
    descricao      varchar,
    ativo          numeric DEFAULT 1,
    PRIMARY KEY (codigo_familia, codigo_grupo)
);

CREATE TABLE zerix_mat.material (
    codigo_material numeric PRIMARY KEY,
    descricao       varchar,
    codigo_familia  numeric,
    codigo_grupo    numeric
);

CREATE TABLE zerix_mat.fornecedor (
    codigo_fornecedor numeric PRIMARY KEY,
    id_entidade       numeric
);
CREATE INDEX ix_fornecedor_entidade ON zerix_mat.fornecedor (id_entidade);

-- Outgoing invoices, per order and manifest.
CREATE TABLE zerix_mat.nota_saida (
    sequencial_nota_saida numeric PRIMARY KEY,
    codigo_empresa        numeric,
    numero                numeric,
    serie                 varchar,
    data_emissao          timestamp(0),
    sequencial_pedido     numeric,
    sequencial_romaneio   numeric,
    codigo_cliente        numeric,
    uf                    varchar,
    uf_dest               varchar,
    valor_total           numeric,
    peso_bruto            numeric,
    peso_liquido          numeric,
    quantidade_volumes    numeric,
    situacao              varchar
);
CREATE INDEX ix_nota_saida_romaneio ON zerix_mat.nota_saida (sequencial_romaneio);
CREATE INDEX ix_nota_saida_pedido ON zerix_mat.nota_saida (sequencial_pedido);

CREATE TABLE zerix_mat.nota_devolucao (
    sequencial_nota_devolucao numeric PRIMARY KEY,
    sequencial_nota_saida     numeric,
    data                      timestamp(0)
);
CREATE INDEX ix_nota_devolucao_saida ON zerix_mat.nota_devolucao (sequencial_nota_saida);

-- Registry of outside APIs and their resources, and the log of the calls made to them.
CREATE TABLE zerix_mat.integracao_api (
    id_integracao_api numeric PRIMARY KEY,
    nome              varchar,
    dominio           varchar,
    usuario           varchar,
    senha             varchar,
    token             text,
    url               varchar,
    codigo_aplicacao  varchar -- code the service assigned to this client (Trafegus: X-App-Trafegus)
);

CREATE TABLE zerix_mat.integracao_recurso (
    id_integracao_recurso numeric PRIMARY KEY,
    id_integracao_api     numeric NOT NULL,
    nome_recurso          varchar,
    stored_procedure      text,
    ponteiro_integracao   varchar,
    frequencia            numeric
);
CREATE INDEX ix_integracao_recurso_api ON zerix_mat.integracao_recurso (id_integracao_api);

CREATE TABLE zerix_mat.integracao_log (
    id_integracao_log     numeric PRIMARY KEY,
    id_integracao_recurso numeric,
    timestamp_log         varchar,
    identificador         varchar,
    chave                 varchar,
    situacao              varchar,
    json_envio            text,
    json_retorno          text,
    mensagem_retorno      text,
    resolve_integracao    numeric DEFAULT 0
);
CREATE INDEX ix_integracao_log_recurso ON zerix_mat.integracao_log (id_integracao_recurso);

------------------------------------------------------------------------------------------------
-- ZERIX_FIN: customers and what hangs on them
------------------------------------------------------------------------------------------------

CREATE TABLE zerix_fin.cliente (
    codigo_cliente          numeric PRIMARY KEY,
    razao_social            varchar,
    nome_fantasia           varchar,
    cgc                     varchar,
    tipo_pessoa             varchar,
    inscricao_estadual      varchar,
    e_mail                  varchar,
    contato                 varchar,
    id_entidade             numeric,
    endereco                varchar,
    numero                  varchar,
    bairro                  varchar,
    cidade                  varchar,
    uf                      varchar,
    cep                     varchar,
    latitude                varchar,
    longitude               varchar,
    situacao                varchar DEFAULT 'A',
    id_tipo_cadastro        numeric,
    sequencial_tipo_cliente numeric,
    sequencial_regiao_venda numeric,
    id_setor_entrega        numeric,
    id_integracao_ravex     numeric,
    id_uf_ravex             numeric,
    id_cidade_ravex         numeric
);

CREATE TABLE zerix_fin.local_entrega (
    sequencial_local_entrega numeric PRIMARY KEY,
    codigo_cliente           numeric,
    endereco                 varchar,
    numero                   varchar,
    bairro                   varchar,
    cidade                   varchar,
    uf                       varchar,
    cep                      varchar,
    latitude                 varchar,
    longitude                varchar,
    id_uf_ravex              numeric,
    id_cidade_ravex          numeric
);
CREATE INDEX ix_local_entrega_cliente ON zerix_fin.local_entrega (codigo_cliente);

CREATE TABLE zerix_fin.cidade (
    id_cidade             numeric PRIMARY KEY,
    descricao             varchar,
    uf                    varchar,
    codigo_municipio_ibge numeric
);
CREATE INDEX ix_cidade_ibge ON zerix_fin.cidade (codigo_municipio_ibge, uf);
CREATE INDEX ix_cidade_descricao ON zerix_fin.cidade (descricao, uf);

CREATE TABLE zerix_fin.regiao_venda (
    sequencial_regiao_venda numeric PRIMARY KEY,
    nome                    varchar
);

CREATE TABLE zerix_fin.representante (
    codigo_representante numeric PRIMARY KEY,
    razao_social         varchar,
    nome_fantasia        varchar
);

CREATE TABLE zerix_fin.tipo_cliente (
    sequencial_tipo_cliente numeric PRIMARY KEY,
    descricao               varchar,
    id_integracao_ravex     numeric
);

CREATE TABLE zerix_fin.tipo_cadastro (
    id_tipo_cadastro numeric PRIMARY KEY,
    codigo           varchar,
    descricao        varchar
);

CREATE TABLE zerix_fin.ocorrencia_cliente (
    sequencial_ocorrencia_cliente numeric PRIMARY KEY,
    codigo_cliente                numeric,
    data                          timestamp(0),
    tipo_consulta                 varchar,
    tipo_ocorrencia               numeric,
    historico                     varchar,
    data_criacao                  timestamp(0),
    usuario                       varchar,
    nome_arquivo                  varchar,
    arquivo                       varchar
);
CREATE INDEX ix_ocorrencia_cliente_cliente ON zerix_fin.ocorrencia_cliente (codigo_cliente);

CREATE TABLE zerix_fin.historico_bloqueio_cliente (
    id_historico_bloqueio numeric PRIMARY KEY,
    data                  timestamp(0),
    motivo                varchar,
    tipo                  varchar,
    codigo_cliente        numeric,
    usuario               varchar,
    tipo_motivo           numeric
);
CREATE INDEX ix_historico_bloqueio_cliente ON zerix_fin.historico_bloqueio_cliente (codigo_cliente);

------------------------------------------------------------------------------------------------
-- ZERIX_VEN: sales parameters, orders, manifests, route returns
------------------------------------------------------------------------------------------------

-- Sales parameters, one row per company.
CREATE TABLE zerix_ven.parametros (
    codigo_empresa                numeric PRIMARY KEY,
    layout_exportacao_dados       numeric,
    caminho_gravacao_arquivo_exp  varchar,
    roteirizar_pedidos_filtro     varchar,
    roteirizar_pedidos            varchar,
    id_tipo_despesa_pedagio       numeric,
    utiliza_monitoramento_viagem  numeric DEFAULT 0,
    layout_integracao             varchar,
    usuario_ws_visilog            varchar,
    senha_ws_visilog              varchar,
    url_ws_visilog                varchar, -- Visilog server, e.g. https://visilog.example.com
    frete_padrao                  varchar,
    atualizar_coordenadas_cliente numeric DEFAULT 0,
    id_categoria_viagem           numeric,
    roteirizacao_crossdocking     numeric DEFAULT 0,
    id_api_carga_pathfind         numeric,
    id_api_carga_trafegus         numeric,
    codigo_pgr_padrao             varchar,
    id_api_ravex                  numeric,
    id_empresa_ravex              numeric,
    id_embarcador_ravex           numeric
);

-- People and companies behind customers, suppliers, carriers and employees.
CREATE TABLE zerix_ven.entidade (
    id_entidade numeric PRIMARY KEY,
    nome        varchar,
    cpf_cnpj    varchar,
    telefone    varchar,
    celular     varchar,
    fax         varchar
);
CREATE INDEX ix_entidade_cpf_cnpj ON zerix_ven.entidade (cpf_cnpj);

CREATE TABLE zerix_ven.transportadora (
    sequencial_transportadora numeric PRIMARY KEY,
    id_entidade               numeric,
    razao_social              varchar,
    cgc                       varchar
);
CREATE INDEX ix_transportadora_entidade ON zerix_ven.transportadora (id_entidade);

CREATE TABLE zerix_ven.categoria_pedido (
    id_categoria_pedido        numeric PRIMARY KEY,
    descricao                  varchar,
    consulta_sit_cliente_sefaz numeric DEFAULT 0
);

CREATE TABLE zerix_ven.setor_entrega (
    id_setor_entrega numeric PRIMARY KEY,
    descricao        varchar
);

CREATE TABLE zerix_ven.produto (
    sequencial_produto    numeric PRIMARY KEY,
    codigo_produto        varchar,
    descricao             varchar,
    situacao              numeric DEFAULT 0,
    codigo_material       numeric,
    sequencial_linha      numeric,
    quantidade_caixa      numeric,
    peso_bruto            numeric,
    peso_liquido          numeric,
    codigo_unidade_peso   varchar,
    codigo_unidade_medida varchar,
    unidade_medida_indea  varchar,
    tipo_classificacao    varchar,
    preco_venda           numeric,
    id_integracao_ravex   numeric
);
CREATE INDEX ix_produto_codigo ON zerix_ven.produto (codigo_produto);
CREATE INDEX ix_produto_material ON zerix_ven.produto (codigo_material);

-- Load manifests (romaneios).
CREATE TABLE zerix_ven.romaneio (
    sequencial_romaneio        numeric PRIMARY KEY,
    codigo_empresa             numeric,
    situacao                   varchar,
    data                       timestamp(0),
    data_saida                 timestamp(0),
    hora_saida                 varchar,
    exportacao                 numeric DEFAULT 0,
    tipo_transporte            varchar,
    expedido                   numeric DEFAULT 0,
    liberado                   numeric DEFAULT 0,
    valor_frete                numeric DEFAULT 0,
    local_expedicao            varchar,
    possui_romaneio_transbordo numeric DEFAULT 0,
    transbordo_carga           numeric,
    codigo_modalidade_frete    varchar,
    frete                      varchar,
    km_inicial                 numeric DEFAULT 0,
    km_final                   numeric,
    vale                       numeric DEFAULT 0,
    sobra                      numeric DEFAULT 0,
    em_expedicao               numeric DEFAULT 0,
    impresso_faturamento       numeric DEFAULT 0,
    impresso_estoque           numeric DEFAULT 0,
    nao_possui_bo              numeric DEFAULT 0,
    nao_possui_cheque          numeric DEFAULT 0,
    pagar_descarga             numeric DEFAULT 0,
    pagar_entrega              numeric DEFAULT 0,
    despesa_adicional_frete    numeric DEFAULT 0,
    expedicao_palm             numeric DEFAULT 0,
    usuario_visto              varchar,
    codigo_veiculo             numeric,
    placa_veiculo              varchar,
    codigo_motorista           numeric,
    codigo_entregador          numeric,
    codigo_entregador2         numeric,
    sequencial_transportadora  numeric,
    valor_pedagio              numeric,
    polyline_roteirizador      text,
    cross_docking              numeric,
    id_retorno_roteirizador    numeric,
    id_integracao_ravex        varchar,
    status_monitoramento       numeric,
    id_viagem_trafegus         numeric,
    id_viagem_monitoramento    numeric
);
CREATE INDEX ix_romaneio_empresa ON zerix_ven.romaneio (codigo_empresa);
CREATE INDEX ix_romaneio_retorno ON zerix_ven.romaneio (id_retorno_roteirizador);

-- Sales orders.
CREATE TABLE zerix_ven.pedido (
    sequencial_pedido         numeric PRIMARY KEY,
    numero_pedido             numeric,
    codigo_empresa            numeric NOT NULL,
    situacao                  varchar,
    fechado                   numeric DEFAULT 0,
    situacao_sintegra         varchar,
    data_emissao              timestamp(0),
    data_entrega              timestamp(0),
    data_faturamento          timestamp(0),
    codigo_cliente            numeric,
    codigo_cliente_remessa    numeric,
    sequencial_local_entrega  numeric,
    id_categoria_pedido       numeric,
    codigo_representante      numeric,
    observacao                varchar,
    valor                     numeric,
    hora_inicial              numeric,
    hora_final                numeric,
    sequencial_romaneio       numeric,
    usuario_inclusao_romaneio varchar,
    data_inclusao_romaneio    timestamp(0),
    ordem_carregamento        numeric,
    ordem_entrega             numeric,
    rota_monitoramento_id     varchar,
    rota_monitoramento_codigo varchar,
    rota_monitoramento_poi    varchar,
    id_integracao_ravex       numeric,
    id_entrega_monitoramento  numeric
);
CREATE INDEX ix_pedido_empresa_emissao ON zerix_ven.pedido (codigo_empresa, data_emissao);
CREATE INDEX ix_pedido_empresa_entrega ON zerix_ven.pedido (codigo_empresa, data_entrega);
CREATE INDEX ix_pedido_empresa_faturamento ON zerix_ven.pedido (codigo_empresa, data_faturamento);
CREATE INDEX ix_pedido_romaneio ON zerix_ven.pedido (sequencial_romaneio);
CREATE INDEX ix_pedido_cliente ON zerix_ven.pedido (codigo_cliente);

CREATE TABLE zerix_ven.item_pedido (
    sequencial_item_pedido numeric PRIMARY KEY,
    sequencial_pedido      numeric NOT NULL,
    sequencial_produto     numeric,
    rotulo                 varchar,
    quantidade             numeric,
    quantidade_peso        numeric,
    quantidade_expedido    numeric,
    expedido               numeric DEFAULT 0,
    modo_embarque          varchar,
    tipo_unidade_medida    varchar,
    peso_medio_estoque     numeric,
    valor_unitario         numeric,
    id_integracao_ravex    numeric
);
CREATE INDEX ix_item_pedido_pedido ON zerix_ven.item_pedido (sequencial_pedido);

-- Items already placed in a loading lot: loading of their manifest has started.
CREATE TABLE zerix_ven.item_pedido_lote (
    id_item_pedido_lote    numeric PRIMARY KEY,
    sequencial_item_pedido numeric NOT NULL,
    quantidade             numeric
);
CREATE INDEX ix_item_pedido_lote_item ON zerix_ven.item_pedido_lote (sequencial_item_pedido);

-- One row per order that went out to a routing or monitoring system.
CREATE TABLE zerix_ven.pedido_integracao (
    id_pedido_integracao numeric PRIMARY KEY,
    sequencial_pedido    numeric NOT NULL,
    situacao_pedido      varchar,
    situacao_integracao  varchar,
    nome_arquivo         varchar
);
CREATE UNIQUE INDEX uk_pedido_integracao_pedido ON zerix_ven.pedido_integracao (sequencial_pedido);

CREATE TABLE zerix_ven.cliente_integracao (
    id_cliente_integracao numeric PRIMARY KEY,
    codigo_cliente        numeric NOT NULL,
    situacao_integracao   varchar,
    nome_arquivo          varchar
);
CREATE UNIQUE INDEX uk_cliente_integracao_cliente ON zerix_ven.cliente_integracao (codigo_cliente);

-- Route returns: one row per import run, its routed orders and its inconsistencies.
CREATE TABLE zerix_ven.retorno_roteirizador (
    id_retorno_roteirizador numeric PRIMARY KEY,
    codigo_empresa          numeric,
    data_importacao         timestamp(0),
    nome_arquivo            varchar,
    arquivo                 bytea,
    situacao                varchar DEFAULT 'F',
    inconsistencias         text
);
CREATE INDEX ix_retorno_roteirizador_empresa ON zerix_ven.retorno_roteirizador (codigo_empresa, data_importacao);

CREATE TABLE zerix_ven.retorno_roteirizador_pedido (
    id_retorno_roteirizador_pedido numeric PRIMARY KEY,
    id_retorno_roteirizador        numeric NOT NULL,
    codigo_empresa                 numeric,
    placa                          varchar,
    ordem_carregamento             numeric,
    sequencial_pedido              numeric,
    codigo_rota_visilog            numeric
);
CREATE INDEX ix_retorno_pedido_retorno ON zerix_ven.retorno_roteirizador_pedido (id_retorno_roteirizador);
CREATE INDEX ix_retorno_pedido_pedido ON zerix_ven.retorno_roteirizador_pedido (sequencial_pedido);

CREATE TABLE zerix_ven.retorno_roteirizador_inconsis (
    id_inconsistencia        numeric PRIMARY KEY,
    sequencial_romaneio      numeric,
    sequencial_pedido        numeric,
    descricao_inconsistencia text,
    codigo_empresa           numeric,
    data_importacao          timestamp(0),
    placa                    varchar
);
CREATE INDEX ix_retorno_inconsis_pedido ON zerix_ven.retorno_roteirizador_inconsis (sequencial_pedido);
CREATE INDEX ix_retorno_inconsis_romaneio ON zerix_ven.retorno_roteirizador_inconsis (sequencial_romaneio);

------------------------------------------------------------------------------------------------
-- ZERIX_NFE: electronic invoices and the gateway parameters
------------------------------------------------------------------------------------------------

CREATE TABLE zerix_nfe.parametros (
    codigo_empresa numeric PRIMARY KEY,
    edoc_host      varchar,
    edoc_porta     numeric,
    edoc_grupo     varchar,
    edoc_usuario   varchar,
    edoc_senha     varchar
);

CREATE TABLE zerix_nfe.nota_fiscal (
    id_nota_fiscal              numeric PRIMARY KEY,
    sequencial_nota_saida       numeric,
    codigo_empresa              numeric,
    numero                      numeric,
    serie                       varchar,
    data_emissao                timestamp(0),
    situacao                    varchar,
    valor_total                 numeric,
    id_integracao_monitoramento numeric
);
CREATE INDEX ix_nota_fiscal_saida ON zerix_nfe.nota_fiscal (sequencial_nota_saida);

CREATE TABLE zerix_nfe.item_nota (
    id_item_nota                numeric PRIMARY KEY,
    id_nota_fiscal              numeric NOT NULL,
    sequencial_produto          numeric,
    codigo_produto              varchar,
    descricao                   varchar,
    unidade_medida              varchar,
    quantidade                  numeric,
    quantidade_volumes          numeric,
    valor_unitario              numeric,
    id_integracao_monitoramento numeric
);
CREATE INDEX ix_item_nota_nota ON zerix_nfe.item_nota (id_nota_fiscal);

------------------------------------------------------------------------------------------------
-- ZERIX_FRO: fleet and trip expenses
------------------------------------------------------------------------------------------------

CREATE TABLE zerix_fro.modelo (
    codigo_modelo numeric PRIMARY KEY,
    descricao     varchar
);

CREATE TABLE zerix_fro.proprietario (
    codigo_proprietario numeric PRIMARY KEY,
    descricao           varchar,
    cnpj_cpf            varchar,
    id_integracao_ravex numeric
);

CREATE TABLE zerix_fro.denominacao (
    codigo_denominacao numeric PRIMARY KEY,
    descricao          varchar
);

CREATE TABLE zerix_fro.tipo_frota (
    codigo_tipo         numeric PRIMARY KEY,
    descricao           varchar,
    capacidade_kg       numeric,
    capacidade_m3       numeric,
    id_integracao_ravex numeric
);

-- Vehicles.
CREATE TABLE zerix_fro.equipamento (
    codigo_equipamento     numeric PRIMARY KEY,
    numero_placa           varchar,
    uf_placa               varchar,
    ativo_inativo          varchar DEFAULT 'A',
    numero_patrimonio      varchar,
    codigo_modelo          numeric,
    codigo_proprietario    numeric,
    codigo_denominacao     numeric,
    codigo_tipo            numeric,
    id_bem                 numeric,
    tipo_rodado            varchar,
    tara_kg                numeric,
    capacidade_carga       numeric,
    capacidade_m3          numeric,
    id_integracao_ravex    numeric,
    id_integracao_trafegus numeric
);
CREATE INDEX ix_equipamento_placa ON zerix_fro.equipamento (numero_placa);

-- Vehicles as the fleet screens see them (PLACA repeats NUMERO_PLACA).
CREATE VIEW zerix_fro.v_equipamento AS
SELECT codigo_equipamento, numero_placa, numero_placa AS placa, uf_placa, ativo_inativo,
       numero_patrimonio, codigo_modelo, codigo_proprietario, codigo_denominacao, codigo_tipo,
       id_bem, tipo_rodado, tara_kg, capacidade_carga, capacidade_m3, id_integracao_ravex,
       id_integracao_trafegus
  FROM zerix_fro.equipamento;

CREATE TABLE zerix_fro.tipo_despesa (
    sequencial_tipo_despesa numeric PRIMARY KEY,
    descricao               varchar,
    id_grupo_despesa        numeric,
    necessita_aprovacao     numeric DEFAULT 0
);

CREATE TABLE zerix_fro.lancamento_despesa (
    sequencial_controle  numeric PRIMARY KEY,
    codigo_equipamento   numeric,
    codigo_proprietario  numeric,
    data_viagem          timestamp(0),
    data_final_viagem    timestamp(0),
    quantidade_entrega   numeric,
    km_inicial           numeric,
    km_final             numeric,
    sequencial_romaneio  numeric,
    id_categoria_viagem  numeric
);
CREATE INDEX ix_lancamento_despesa_romaneio ON zerix_fro.lancamento_despesa (sequencial_romaneio);

CREATE TABLE zerix_fro.item_lancamento_despesa (
    sequencial_item_lancamento numeric PRIMARY KEY,
    sequencial_controle        numeric NOT NULL,
    sequencial_tipo_despesa    numeric,
    data_ocorrencia            timestamp(0),
    valor_despesa              numeric,
    id_grupo_despesa           numeric,
    origem                     varchar,
    codigo_fornecedor          numeric,
    situacao_aprovacao         varchar,
    data_criacao               timestamp(0),
    usuario_criacao            varchar
);
CREATE INDEX ix_item_lancamento_controle ON zerix_fro.item_lancamento_despesa (sequencial_controle);

------------------------------------------------------------------------------------------------
-- ZERIX_RH: employees (drivers and their assistants)
------------------------------------------------------------------------------------------------

CREATE TABLE zerix_rh.funcionario (
    codigo_funcionario    numeric PRIMARY KEY,
    id_entidade           numeric,
    nome                  varchar,
    id_motorista_trafegus numeric
);
CREATE INDEX ix_funcionario_entidade ON zerix_rh.funcionario (id_entidade);

------------------------------------------------------------------------------------------------
-- Host routines called by the programs. Oracle name OWNER.PACKAGE.ROUTINE becomes
-- owner.package_routine; procedures return void and are called with SELECT.
-- host/PacotesSqlite.cpp implements the same routines for SQLite; both must behave alike.
------------------------------------------------------------------------------------------------

-- Drops what dead sessions left in the session-private tables, and what a former backend with
-- this process id left behind. The host calls it when it opens a connection, before it writes
-- its own session rows.
CREATE FUNCTION zerix.inicia_sessao() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM zerix.zerix_session_dados d
     WHERE d.sessao = pg_backend_pid()
        OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a WHERE a.pid = d.sessao);
    DELETE FROM zerix.clausula_in_dados d
     WHERE d.sessao = pg_backend_pid()
        OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a WHERE a.pid = d.sessao);
    DELETE FROM zerix_fis.inconsistencia_contabil_pend_dados d
     WHERE d.sessao = pg_backend_pid()
        OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a WHERE a.pid = d.sessao);
END
$$;

-- The digits of a text, in order; NULL when there are none.
CREATE FUNCTION zerix.so_numero(p_texto text) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '')::varchar
$$;

CREATE FUNCTION zerix.so_numero(p_numero numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT zerix.so_numero(p_numero::text)
$$;

-- 1 when the session's user may work with the company, else 0. A user listed in
-- zerix.usuario_empresa sees the companies listed for him; a user not listed sees all.
CREATE FUNCTION zerix.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE
             WHEN NOT EXISTS (SELECT 1 FROM zerix.usuario_empresa u
                               WHERE upper(u.usuario) = zerix.usuario()) THEN 1
             WHEN EXISTS (SELECT 1 FROM zerix.usuario_empresa u
                           WHERE upper(u.usuario) = zerix.usuario()
                             AND u.codigo_empresa = p_codigo_empresa) THEN 1
             ELSE 0
           END::numeric
$$;

-- Whether the text holds any of the fragments, ignoring case.
CREATE FUNCTION zerix.pkg_erro_contem(p_texto text, p_fragmentos text[]) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT EXISTS (SELECT 1 FROM unnest(p_fragmentos) f WHERE strpos(lower(p_texto), f) > 0)
$$;

-- The message for the user of a raw database error (Oracle, PostgreSQL or SQLite wording).
-- Errors it does not know come back unchanged.
CREATE FUNCTION zerix.pkg_erro_mensagem_erro(p_mensagem text) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_partes text[];
    v_coluna text;
BEGIN
    IF p_mensagem IS NULL OR btrim(p_mensagem) = '' THEN
        RETURN p_mensagem;
    END IF;

    -- Errors raised on purpose by the database's own routines carry their text for the user.
    v_partes := regexp_match(p_mensagem, 'ORA-20[0-9]{3}: *([^\r\n]*)');
    IF v_partes IS NOT NULL AND btrim(v_partes[1]) <> '' THEN
        RETURN btrim(v_partes[1]);
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-03113', 'ora-03114', 'ora-03135', 'ora-12541',
            'ora-12170', 'ora-12514', 'server closed the connection unexpectedly',
            'terminating connection', 'no connection to the server', 'could not connect to server',
            'connection to server', 'connection not open']) THEN
        RETURN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-00001', 'unique constraint',
            'duplicate key value']) THEN
        RETURN 'Registro duplicado: já existe um registro com estes dados.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-02292', 'child record found',
            'update or delete on table']) THEN
        RETURN 'O registro não pode ser excluído ou alterado porque existem outros registros vinculados a ele.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-02291', 'parent key not found',
            'violates foreign key constraint']) THEN
        RETURN 'Registro vinculado não encontrado: verifique os códigos informados.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['foreign key constraint failed',
            'foreign key mismatch']) THEN
        RETURN 'Operação não permitida: o registro está vinculado a outros registros.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-01400', 'ora-01407', 'cannot insert null',
            'violates not-null constraint', 'not null constraint failed']) THEN
        -- Oracle: ("OWNER"."TABLE"."COLUMN"); PostgreSQL: column "c" of relation "t";
        -- SQLite: NOT NULL constraint failed: TABLE.COLUMN
        v_partes := regexp_match(p_mensagem, '"[^"]*"\."([^"]*)"\."([^"]*)"');
        IF v_partes IS NOT NULL THEN
            v_coluna := v_partes[1] || '.' || v_partes[2];
        ELSE
            v_partes := regexp_match(p_mensagem, 'column "([^"]+)" of relation "([^"]+)"');
            IF v_partes IS NOT NULL THEN
                v_coluna := v_partes[2] || '.' || v_partes[1];
            ELSE
                v_partes := regexp_match(p_mensagem, 'constraint failed: ([A-Za-z0-9_.]+)', 'i');
                IF v_partes IS NOT NULL THEN
                    v_coluna := v_partes[1];
                END IF;
            END IF;
        END IF;
        IF v_coluna IS NULL THEN
            RETURN 'Campo obrigatório não informado.';
        END IF;
        RETURN 'Campo obrigatório não informado: ' || upper(v_coluna) || '.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-01476', 'divisor is equal to zero',
            'division by zero']) THEN
        RETURN 'Divisão por zero: verifique se há quantidade, peso ou fator igual a zero nos dados.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-12899', 'ora-01401', 'value too large',
            'value too long']) THEN
        RETURN 'Valor maior que o tamanho permitido para o campo.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-02290', 'check constraint']) THEN
        RETURN 'Valor não permitido pelas regras do cadastro.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-00054', 'ora-00060', 'resource busy',
            'could not obtain lock', 'lock timeout', 'deadlock detected', 'database is locked']) THEN
        RETURN 'Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-01722', 'invalid number',
            'invalid input syntax for type numeric', 'invalid input syntax for type integer',
            'invalid input syntax for type bigint', 'invalid input syntax for type double']) THEN
        RETURN 'Valor numérico inválido: verifique os números informados.';
    END IF;

    IF zerix.pkg_erro_contem(p_mensagem, ARRAY['ora-01830', 'ora-01843', 'ora-01847', 'ora-01858',
            'ora-01861', 'date/time field value out of range',
            'invalid input syntax for type timestamp', 'invalid input syntax for type date']) THEN
        RETURN 'Data inválida: verifique as datas informadas.';
    END IF;

    RETURN p_mensagem;
END
$$;

-- A person's or company's telephone: p_tipo NULL or 'T' the telephone (the mobile when there
-- is none), 'C' the mobile, 'F' the fax; NULL when the entity has none.
CREATE FUNCTION zerix_ven.pkg_entidade_telefone_entidade(p_id_entidade numeric, p_tipo text)
RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT (CASE upper(coalesce(btrim(p_tipo), 'T'))
              WHEN 'T' THEN coalesce(nullif(btrim(e.telefone), ''), nullif(btrim(e.celular), ''))
              WHEN 'C' THEN nullif(btrim(e.celular), '')
              WHEN 'F' THEN nullif(btrim(e.fax), '')
            END)::varchar
      FROM zerix_ven.entidade e
     WHERE e.id_entidade = p_id_entidade
$$;

-- Why a manifest can no longer be taken back, one line per reason; NULL when it can.
CREATE FUNCTION zerix_ven.pkg_romaneio_impedimentos(p_sequencial_romaneio numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(concat_ws(chr(10),
        CASE WHEN EXISTS (SELECT 1 FROM zerix_ven.romaneio r
                           WHERE r.sequencial_romaneio = p_sequencial_romaneio
                             AND coalesce(r.expedido, 0) = 1)
             THEN 'O romaneio ' || p_sequencial_romaneio::bigint || ' já foi expedido.' END,
        CASE WHEN EXISTS (SELECT 1 FROM zerix_mat.nota_saida n
                           WHERE coalesce(n.situacao, 'A') <> 'C'
                             AND (n.sequencial_romaneio = p_sequencial_romaneio
                                  OR n.sequencial_pedido IN (SELECT p.sequencial_pedido
                                                               FROM zerix_ven.pedido p
                                                              WHERE p.sequencial_romaneio = p_sequencial_romaneio)))
             THEN 'O romaneio ' || p_sequencial_romaneio::bigint || ' já possui nota fiscal emitida.' END,
        CASE WHEN EXISTS (SELECT 1 FROM zerix_fis.cte_viagem c
                           WHERE c.sequencial_romaneio = p_sequencial_romaneio)
             THEN 'O romaneio ' || p_sequencial_romaneio::bigint || ' já possui CT-e emitido.' END,
        CASE WHEN EXISTS (SELECT 1 FROM zerix_ven.item_pedido_lote l
                            JOIN zerix_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido
                            JOIN zerix_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
                           WHERE p.sequencial_romaneio = p_sequencial_romaneio)
             THEN 'O romaneio ' || p_sequencial_romaneio::bigint || ' está com o carregamento iniciado.' END,
        CASE WHEN EXISTS (SELECT 1 FROM zerix_ven.romaneio r
                           WHERE r.sequencial_romaneio = p_sequencial_romaneio
                             AND (coalesce(r.status_monitoramento, 0) <> 0
                                  OR r.id_viagem_monitoramento IS NOT NULL))
             THEN 'O romaneio ' || p_sequencial_romaneio::bigint || ' já foi enviado ao monitoramento de viagens.' END
    ), '')
$$;

-- Takes an imported route return back: the return's orders leave their manifests, the
-- manifests left without orders go (with their trip expenses and inconsistencies), then the
-- routed-order rows and the return itself. When any manifest of the return was already
-- dispatched, invoiced, loaded or sent to trip monitoring nothing is undone and the reasons go
-- into the return's INCONSISTENCIAS instead. An unknown return is left alone.
CREATE FUNCTION zerix_ven.pkg_romaneio_desfazer_roteirizados(p_id_retorno_roteirizador numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_romaneios numeric[];
    v_vazios    numeric[];
    v_motivos   text;
BEGIN
    PERFORM 1 FROM zerix_ven.retorno_roteirizador
      WHERE id_retorno_roteirizador = p_id_retorno_roteirizador
      FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;

    v_romaneios := ARRAY(
        SELECT r.sequencial_romaneio FROM zerix_ven.romaneio r
         WHERE r.id_retorno_roteirizador = p_id_retorno_roteirizador
        UNION
        SELECT p.sequencial_romaneio
          FROM zerix_ven.retorno_roteirizador_pedido rp
          JOIN zerix_ven.pedido p ON p.sequencial_pedido = rp.sequencial_pedido
         WHERE rp.id_retorno_roteirizador = p_id_retorno_roteirizador
           AND p.sequencial_romaneio IS NOT NULL
        ORDER BY 1);

    SELECT string_agg(zerix_ven.pkg_romaneio_impedimentos(m), chr(10) ORDER BY m)
      INTO v_motivos
      FROM unnest(v_romaneios) m;
    IF v_motivos IS NOT NULL THEN
        UPDATE zerix_ven.retorno_roteirizador
           SET inconsistencias = v_motivos
         WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
        RETURN;
    END IF;

    UPDATE zerix_ven.pedido p
       SET sequencial_romaneio = NULL,
           usuario_inclusao_romaneio = NULL,
           data_inclusao_romaneio = NULL,
           ordem_carregamento = NULL,
           ordem_entrega = NULL
     WHERE p.sequencial_romaneio = ANY (v_romaneios)
       AND p.sequencial_pedido IN (SELECT rp.sequencial_pedido
                                     FROM zerix_ven.retorno_roteirizador_pedido rp
                                    WHERE rp.id_retorno_roteirizador = p_id_retorno_roteirizador);

    v_vazios := ARRAY(
        SELECT m FROM unnest(v_romaneios) m
         WHERE NOT EXISTS (SELECT 1 FROM zerix_ven.pedido p WHERE p.sequencial_romaneio = m));

    DELETE FROM zerix_fro.item_lancamento_despesa i
     WHERE i.sequencial_controle IN (SELECT l.sequencial_controle
                                       FROM zerix_fro.lancamento_despesa l
                                      WHERE l.sequencial_romaneio = ANY (v_vazios));
    DELETE FROM zerix_fro.lancamento_despesa WHERE sequencial_romaneio = ANY (v_vazios);
    DELETE FROM zerix_ven.retorno_roteirizador_inconsis WHERE sequencial_romaneio = ANY (v_vazios);
    DELETE FROM zerix_ven.romaneio WHERE sequencial_romaneio = ANY (v_vazios);
    DELETE FROM zerix_ven.retorno_roteirizador_pedido
     WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
    DELETE FROM zerix_ven.retorno_roteirizador
     WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
END
$$;

-- Renumbers the loading positions of a manifest's orders 1, 2, 3, ... keeping their order
-- (orders without a position last, ties by order number).
CREATE FUNCTION zerix_ven.pkg_romaneio_ajusta_sequencia_pedidos(p_sequencial_romaneio numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zerix_ven.pedido p
       SET ordem_carregamento = o.posicao
      FROM (SELECT sequencial_pedido,
                   row_number() OVER (ORDER BY ordem_carregamento NULLS LAST, sequencial_pedido) AS posicao
              FROM zerix_ven.pedido
             WHERE sequencial_romaneio = p_sequencial_romaneio) o
     WHERE p.sequencial_pedido = o.sequencial_pedido;
END
$$;

-- Records the session's pending accounting inconsistencies (those of the posting that failed).
CREATE FUNCTION zerix_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO zerix_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM zerix_fis.inconsistencia_contabil_pendente;
    DELETE FROM zerix_fis.inconsistencia_contabil_pendente;
END
$$;

-- Forgets the session's pending accounting inconsistencies.
CREATE FUNCTION zerix_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM zerix_fis.inconsistencia_contabil_pendente;
END
$$;

-- A vehicle as people name it: denomination, model and plate, the known ones joined by " - ".
CREATE FUNCTION zerix_fro.descricao_equipamento(p_codigo_equipamento numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT nullif(concat_ws(' - ', nullif(btrim(d.descricao), ''), nullif(btrim(m.descricao), ''),
                            nullif(btrim(e.numero_placa), '')), '')::varchar
      FROM zerix_fro.equipamento e
      LEFT JOIN zerix_fro.denominacao d ON d.codigo_denominacao = e.codigo_denominacao
      LEFT JOIN zerix_fro.modelo m ON m.codigo_modelo = e.codigo_modelo
     WHERE e.codigo_equipamento = p_codigo_equipamento
$$;
