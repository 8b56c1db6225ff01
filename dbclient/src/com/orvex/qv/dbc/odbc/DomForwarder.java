package com.orvex.qv.dbc.odbc;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * The client's DOM (com.orvex.base.dom) is the W3C DOM Level 1 Core under other package
 * names, so its objects are dynamic proxies that forward every call to the JDK's DOM
 * (org.w3c.dom) method of the same name, wrapping nodes on the way out and unwrapping
 * them on the way in.
 */
final class DomForwarder implements InvocationHandler {
    private static final String CLIENT_DOM = "com.orvex.base.dom.";
    private static final String W3C_DOM = "org.w3c.dom.";

    private final Object target;

    private DomForwarder(Object target) {
        this.target = target;
    }

    /** The client's node for a JDK DOM node; null stays null. */
    static Object wrap(org.w3c.dom.Node node) {
        return wrap(node, com.orvex.base.dom.Node.class);
    }

    /**
     * The client's view of a JDK DOM object as the declared type: a node as its most specific
     * interface, anything else (node list, node map, implementation) as the declared one,
     * since the JDK's nodes are node lists too.
     */
    private static Object wrap(Object w3c, Class<?> declared) {
        if (w3c == null) {
            return null;
        }
        Class<?> view = com.orvex.base.dom.Node.class.isAssignableFrom(declared)
                ? nodeInterface(((org.w3c.dom.Node) w3c).getNodeType())
                : declared;
        return Proxy.newProxyInstance(view.getClassLoader(), new Class<?>[] {view}, new DomForwarder(w3c));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
        if (method.getDeclaringClass() == Object.class) {
            return objectMethod(proxy, method, args);
        }
        Class<?>[] clientTypes = method.getParameterTypes();
        Class<?>[] w3cTypes = new Class<?>[clientTypes.length];
        Object[] w3cArgs = new Object[clientTypes.length];
        for (int i = 0; i < clientTypes.length; i++) {
            w3cTypes[i] = w3cType(clientTypes[i]);
            w3cArgs[i] = isDom(clientTypes[i]) ? unwrap(args[i]) : args[i];
        }
        Method w3cMethod = w3cType(method.getDeclaringClass()).getMethod(method.getName(), w3cTypes);
        try {
            Object result = w3cMethod.invoke(target, w3cArgs);
            return isDom(method.getReturnType()) ? wrap(result, method.getReturnType()) : result;
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    private Object objectMethod(Object proxy, Method method, Object[] args) {
        switch (method.getName()) {
            case "equals":
                return proxy == args[0] || args[0] != null && Proxy.isProxyClass(args[0].getClass())
                        && Proxy.getInvocationHandler(args[0]) instanceof DomForwarder
                        && target.equals(((DomForwarder) Proxy.getInvocationHandler(args[0])).target);
            case "hashCode":
                return target.hashCode();
            default:
                return "DOM " + target;
        }
    }

    /** The JDK DOM object behind a node of this model; null stays null. */
    private static Object unwrap(Object node) {
        if (node == null) {
            return null;
        }
        if (!Proxy.isProxyClass(node.getClass()) || !(Proxy.getInvocationHandler(node) instanceof DomForwarder)) {
            throw new IllegalArgumentException("Not a node of this document model: " + node.getClass().getName());
        }
        return ((DomForwarder) Proxy.getInvocationHandler(node)).target;
    }

    private static boolean isDom(Class<?> type) {
        return type.getName().startsWith(CLIENT_DOM);
    }

    private static Class<?> w3cType(Class<?> clientType) throws ClassNotFoundException {
        return isDom(clientType) ? Class.forName(W3C_DOM + clientType.getSimpleName()) : clientType;
    }

    /** The most specific client interface of a node. */
    private static Class<?> nodeInterface(short nodeType) {
        switch (nodeType) {
            case org.w3c.dom.Node.ELEMENT_NODE:
                return com.orvex.base.dom.Element.class;
            case org.w3c.dom.Node.ATTRIBUTE_NODE:
                return com.orvex.base.dom.Attr.class;
            case org.w3c.dom.Node.TEXT_NODE:
                return com.orvex.base.dom.Text.class;
            case org.w3c.dom.Node.CDATA_SECTION_NODE:
                return com.orvex.base.dom.CDATASection.class;
            case org.w3c.dom.Node.ENTITY_REFERENCE_NODE:
                return com.orvex.base.dom.EntityReference.class;
            case org.w3c.dom.Node.PROCESSING_INSTRUCTION_NODE:
                return com.orvex.base.dom.ProcessingInstruction.class;
            case org.w3c.dom.Node.COMMENT_NODE:
                return com.orvex.base.dom.Comment.class;
            case org.w3c.dom.Node.DOCUMENT_NODE:
                return com.orvex.base.dom.Document.class;
            case org.w3c.dom.Node.DOCUMENT_TYPE_NODE:
                return com.orvex.base.dom.DocumentType.class;
            case org.w3c.dom.Node.DOCUMENT_FRAGMENT_NODE:
                return com.orvex.base.dom.DocumentFragment.class;
            default:
                return com.orvex.base.dom.Node.class;
        }
    }
}
