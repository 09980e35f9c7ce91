delete tavro.tavro_session where name like '*BDE*%'
