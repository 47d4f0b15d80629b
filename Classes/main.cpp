// Process entry of Tumblecrest.
int main(int, char**)
{
    return 0;
}
