(Homo,(Pan,Gorilla));
(Pan,(Homo,Gorilla));
(Gorilla,(Homo,Pan));
