// The settings launcher's program entry.
int main()
{
    return 0;
}
