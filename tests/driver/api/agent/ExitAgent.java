// A Java agent whose start ends the process, as a faulty agent named in
// QVDBC_JVM_OPTIONS would: the virtual machine exits while it starts.
public class ExitAgent {
    public static void premain(String arguments) {
        System.exit(3);
    }
}
