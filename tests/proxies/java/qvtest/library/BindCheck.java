package qvtest.library;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.lang.invoke.MethodType;
import java.lang.reflect.Constructor;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayDeque;
import java.util.Deque;
import java.util.HashSet;
import java.util.Set;

// Reads "kind class name descriptor" lines (kind: instance, static or
// constructor; class in JNI form) and prints each one that the running Java
// would not bind as the bridge's lookups do: a method of that name and
// descriptor on the class or one of its supertypes, static or not as the
// kind says, or a constructor of the class itself.
public class BindCheck {
    public static void main(String[] args) throws Exception {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, "UTF-8"));
        String line;
        while ((line = in.readLine()) != null) {
            String[] f = line.split(" ");
            if (!binds(f[0], f[1].replace('/', '.'), f[2], f[3]))
                System.out.println(line);
        }
    }

    static boolean binds(String kind, String className, String name, String descriptor) {
        Class<?> cls;
        try {
            cls = Class.forName(className, false, BindCheck.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            return false;
        }
        if (kind.equals("constructor")) {
            for (Constructor<?> c : cls.getDeclaredConstructors())
                if (MethodType.methodType(void.class, c.getParameterTypes())
                        .toMethodDescriptorString().equals(descriptor))
                    return true;
            return false;
        }
        boolean isStatic = kind.equals("static");
        Deque<Class<?>> todo = new ArrayDeque<>();
        Set<Class<?>> seen = new HashSet<>();
        todo.add(cls);
        while (!todo.isEmpty()) {
            Class<?> c = todo.poll();
            if (!seen.add(c))
                continue;
            for (Method m : c.getDeclaredMethods())
                if (m.getName().equals(name) && Modifier.isStatic(m.getModifiers()) == isStatic
                        && MethodType.methodType(m.getReturnType(), m.getParameterTypes())
                               .toMethodDescriptorString().equals(descriptor))
                    return true;
            if (c.getSuperclass() != null)
                todo.add(c.getSuperclass());
            for (Class<?> i : c.getInterfaces())
                todo.add(i);
            if (c.isInterface())
                todo.add(Object.class);
        }
        return false;
    }
}
