# Sourced by the benchmarks: the query of their rows, <rows> rows of eight
# mixed columns (integer, big integer, decimal, double, short and long text,
# date, timestamp) computed by the demo database.
query() {  # query <rows>
  echo "select cast(n as int) id, n * 1000 big, cast(n / 7.0 as decimal(12, 2)) amount," \
       "cast(n * 1.5 as double) ratio, 'item ' || n short_text," \
       "repeat('long text ', 12) || n long_text," \
       "cast('2000-01-' || lpad(mod(n, 28) + 1, 2, '0') as date) day_of_month," \
       "cast('2024-01-01 10:' || lpad(mod(n, 60), 2, '0') || ':' || lpad(mod(n / 60, 60), 2, '0') || '.25' as timestamp) stamp" \
       "from (select \"X\" n from system_range(1, $1))"
}
