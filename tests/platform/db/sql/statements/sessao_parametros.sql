select * from tavro.tavro_session where name like '*BDE*%' order by n_value
