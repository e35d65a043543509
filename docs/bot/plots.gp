set terminal pngcairo size 900,540 font 'DejaVu Sans,11'
set datafile commentschars '#'
set grid
set key outside right
set output 'survival.png'
set title 'Survival by skill level'
set xlabel 'simulated seconds'
set ylabel 'share of games still alive'
set yrange [0:1]
plot 'survival.dat' index 0 with steps lw 2 title 'skill 1', 'survival.dat' index 1 with steps lw 2 title 'skill 2', 'survival.dat' index 2 with steps lw 2 title 'skill 3', 'survival.dat' index 3 with steps lw 2 title 'skill 4'
set output 'scores.png'
set title 'Score distribution by skill level'
set yrange [*:*]
set xlabel 'score (lasers survived)'
set ylabel 'games'
set style fill transparent solid 0.5
set boxwidth 18
set xrange [0:*]
bin(x,w)=w*floor(x/w)+w/2
plot 'scores.dat' index 0 using (bin($1,20)):(1.0) smooth frequency with boxes title 'skill 1', 'scores.dat' index 1 using (bin($1,20)):(1.0) smooth frequency with boxes title 'skill 2', 'scores.dat' index 2 using (bin($1,20)):(1.0) smooth frequency with boxes title 'skill 3', 'scores.dat' index 3 using (bin($1,20)):(1.0) smooth frequency with boxes title 'skill 4'
set xrange [*:*]
set output 'difficulty.png'
set title 'Difficulty over time (all games, 30 s buckets)'
set xlabel 'simulated seconds'
set ylabel 'lasers per shot, hazards'
set y2label 'seconds between shots'
set ytics nomirror
set y2tics
plot 'difficulty.dat' using 1:2 with linespoints lw 2 title 'lasers per shot', '' using 1:4 with linespoints lw 2 title 'hazards standing', '' using 1:3 axes x1y2 with linespoints lw 2 title 'shot interval'
