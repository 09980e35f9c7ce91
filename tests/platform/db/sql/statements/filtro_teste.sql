SELECT * FROM ( select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from tavro_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie) X where ("DATA" >= TO_DATE('31/12/2024', 'DD-MM-YYYY')) and 1 = 0/* Clausula ORDER BY */ order by "ESPECIE" desc
