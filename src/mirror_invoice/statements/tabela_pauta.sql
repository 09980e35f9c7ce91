SELECT /*PRG#7780*/ C.tabela_pauta  
  FROM tavro.config_tavro C