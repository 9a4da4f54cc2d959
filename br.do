f(a[1], b)
{
  word
}
