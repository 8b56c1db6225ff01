// A class that must be found only where the class path names its directory.
public class Probe {
}
